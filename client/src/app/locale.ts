import dayjs from 'dayjs';
import buddhistEra from 'dayjs/plugin/buddhistEra';
import 'dayjs/locale/th';
import thTH from 'antd/es/locale/th_TH';
import type { Locale } from 'antd/es/locale';

dayjs.extend(buddhistEra);
dayjs.locale('th');

const datePicker = thTH.DatePicker!;

/** Thai texts everywhere, and years in the pickers' panels in the Buddhist era. */
export const appLocale: Locale = {
  ...thTH,
  DatePicker: {
    ...datePicker,
    lang: { ...datePicker.lang, yearFormat: 'BBBB', cellYearFormat: 'BBBB' },
  },
};
