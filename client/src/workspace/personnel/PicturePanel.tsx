import { Button } from 'antd';
import { useEffect, useState } from 'react';
import { api } from '../../api';
import { personnelState, selectedEmployee, uploadPicture } from './personnelStore';
import { UploadDialog } from './UploadDialog';
import './personnel.css';

/** The picture of an employee as an address the img can show; null while there is none. */
function usePicture(code: string | null | undefined, shown: boolean, version: number) {
  const wanted = shown && code ? `${code}|${version}` : null;
  const [loaded, setLoaded] = useState<{ wanted: string; url: string | null } | null>(null);
  useEffect(() => {
    if (!wanted || !code) return;
    let current: string | null = null;
    let gone = false;
    void api.personnel
      .picture(code, version)
      .catch(() => null)
      .then((blob) => {
        if (gone) return;
        current = blob && URL.createObjectURL(blob);
        setLoaded({ wanted, url: current });
      });
    return () => {
      gone = true;
      if (current) URL.revokeObjectURL(current);
    };
  }, [wanted, code, version]);
  return loaded && loaded.wanted === wanted ? loaded.url : null;
}

/** The selected employee's picture, loaded on its own address, and the way to change it. */
export function PicturePanel() {
  const state = personnelState.use();
  const [uploading, setUploading] = useState(false);
  const selected = selectedEmployee(state);
  const shown = Boolean(selected?.hasPicture) && !state.record?.pendingPicture;
  const url = usePicture(selected?.code, shown, state.pictureVersion);
  return (
    <div className="personnel-picture">
      <div data-testid="field-picture" className="picture-box">
        {url && <img alt="" src={url} />}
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
