import { Button } from 'antd';
import { useState } from 'react';
import { api } from '../../api';
import { personnelState, selectedEmployee, uploadPicture } from './personnelStore';
import { UploadDialog } from './UploadDialog';

/** The selected employee's picture, loaded on its own address, and the way to change it. */
export function PicturePanel() {
  const state = personnelState.use();
  const [uploading, setUploading] = useState(false);
  const selected = selectedEmployee(state);
  const showsStored = !state.record?.pendingPicture && selected?.hasPicture && selected.code !== null;
  return (
    <div className="personnel-picture">
      <div data-testid="field-picture" className="picture-box">
        {showsStored && selected.code !== null && (
          <img alt="" src={api.personnel.pictureUrl(selected.code, state.pictureVersion)} />
        )}
      </div>
      <Button data-testid="editPicture" onClick={() => setUploading(true)}>
        Edit Picture
      </Button>
      {uploading && (
        <UploadDialog
          onClose={() => setUploading(false)}
          onUpload={async (file) => {
            await uploadPicture(file);
            setUploading(false);
          }}
        />
      )}
    </div>
  );
}

