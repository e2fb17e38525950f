import { contactLines, organisationName } from './installation';

export function ContactTab() {
  return (
    <div className="login-contact">
      <div className="login-contact-line">{organisationName}</div>
      {contactLines.map((line) => (
        <div key={line} className="login-contact-line">
          {line}
        </div>
      ))}
    </div>
  );
}
