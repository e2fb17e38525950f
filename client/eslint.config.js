import js from '@eslint/js';
import { defineConfig } from 'eslint/config';
import react from 'eslint-plugin-react';
import reactHooks from 'eslint-plugin-react-hooks';
import tseslint from 'typescript-eslint';

// Dependencies point one way: screens use api/ and ui/, app/ wires them together, and api/
// and ui/ know nothing outside themselves (a subfolder such as ui/grid/ may use the rest of ui/).
const importsOnlyPackagesAndItself = (folder) =>
  ['../*', '../../*'].map((outside, depth) => ({
    files: [`src/${folder}/${'*/'.repeat(depth)}*.{ts,tsx}`],
    rules: {
      'no-restricted-imports': ['error', { patterns: [{ group: [outside], message: `${folder}/ imports only packages and its own files.` }] }],
    },
  }));

export default defineConfig([
  { ignores: ['dist/', 'test-results/', 'playwright-report/'] },
  { files: ['**/*.js'], extends: [js.configs.recommended] },
  {
    files: ['**/*.{ts,tsx}'],
    extends: [js.configs.recommended, tseslint.configs.recommendedTypeChecked],
    languageOptions: {
      parserOptions: {
        // The app and the tests/tooling are checked under their own compiler settings.
        project: ['./tsconfig.json', './tsconfig.node.json'],
        tsconfigRootDir: import.meta.dirname,
      },
    },
  },
  {
    files: ['src/**/*.{ts,tsx}'],
    extends: [react.configs.flat.recommended, react.configs.flat['jsx-runtime'], reactHooks.configs.flat.recommended],
    settings: { react: { version: 'detect' } },
  },
  ...importsOnlyPackagesAndItself('api'),
  ...importsOnlyPackagesAndItself('ui'),
  {
    files: ['src/*/**'],
    ignores: ['src/app/**', 'src/api/**', 'src/ui/**'],
    rules: {
      'no-restricted-imports': [
        'error',
        {
          patterns: [
            { group: ['**/app/*'], message: 'Only app/ wires the screens together.' },
            { group: ['**/api/*'], message: "Screens import the API through its entry point, '../api'." },
          ],
        },
      ],
    },
  },
]);
