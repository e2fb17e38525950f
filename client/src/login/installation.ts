// Installation data of the organisation running the system: replace these
// placeholders when installing at a site.

export const demoSiteUrl = 'https://demo.example.org/salary';

export const organisationName = 'องค์การบริหารส่วนจังหวัดมาริสโก';

export const contactLines = [
  'โทรศัพท์ 0-4400-0000 ต่อ 100, 0-4400-0001',
  'ผู้ติดต่อ: นายสมชาย ใจดี (ผู้ดูแลระบบ)',
  'ผู้ติดต่อ: นางสาวสมหญิง รักงาน (งานการเงิน)',
];
