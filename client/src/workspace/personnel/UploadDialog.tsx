import { Button, Modal, Spin } from 'antd';
import { useRef, useState } from 'react';
import { CallStopped } from '../../api';
import './personnel.css';

interface UploadDialogProps {
  onUpload: (file: File) => Promise<void>;
  onClose: () => void;
}

const maximumFiles = 1;

/** Chooses one file and hands it over; the server's boxes tell what went wrong. */
export function UploadDialog({ onUpload, onClose }: UploadDialogProps) {
  const chooser = useRef<HTMLInputElement>(null);
  const [file, setFile] = useState<File | null>(null);
  const [problem, setProblem] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);

  const choose = (files: FileList | null) => {
    if (!files) return;
    if (files.length > maximumFiles) {
      setProblem('You can upload maximum %d files.'.replace('%d', String(maximumFiles)));
      return;
    }
    setProblem(null);
    setFile(files[0] ?? null);
  };

  const send = async () => {
    if (!file) {
      setProblem('Please select a file');
      return;
    }
    setBusy(true);
    try {
      await onUpload(file);
    } catch (error) {
      setProblem(error instanceof CallStopped ? 'Upload Error' : String(error));
    } finally {
      setBusy(false);
    }
  };

  return (
    <Modal
      open
      title="Upload"
      data-testid="uploadDialog"
      maskClosable={false}
      onCancel={onClose}
      footer={[
        <Button key="upload" data-testid="uploadButton" type="primary" disabled={busy} onClick={() => void send()}>
          Upload
        </Button>,
        <Button key="cancel" data-testid="uploadCancel" disabled={busy} onClick={onClose}>
          Cancel
        </Button>,
      ]}
    >
      <div data-testid="uploadDialogBody" className="upload-dialog">
        <input
          ref={chooser}
          data-testid="uploadFile"
          type="file"
          accept="image/*"
          hidden
          onChange={(event) => choose(event.target.files)}
        />
        <div className="upload-choice">
          <span className="upload-file-name">{file?.name ?? ''}</span>
          <Button data-testid="uploadBrowse" disabled={busy} onClick={() => chooser.current?.click()}>
            Browse...
          </Button>
        </div>
        {busy && (
          <div data-testid="uploadProgress" className="upload-progress">
            <Spin size="small" /> <strong>Uploading...</strong> Please Wait <span>Processing...</span>
          </div>
        )}
        {problem && (
          <div data-testid="uploadProblem" className="upload-problem">
            {problem}
          </div>
        )}
      </div>
    </Modal>
  );
}
