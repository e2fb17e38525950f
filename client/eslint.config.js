import js from '@eslint/js';
import { defineConfig } from 'eslint/config';
import react from 'eslint-plugin-react';
import reactHooks from 'eslint-plugin-react-hooks';
import tseslint from 'typescript-eslint';

// Dependencies point one way. api/ knows nothing outside itself, and ui/ only the API's types
// besides (a box shows an API message); a subfolder such as ui/grid/ may use the rest of its folder.
const baseFolder = (folder, { apiTypes = false } = {}) =>
  ['../', '../../'].map((up, depth) => ({
    files: [`src/${folder}/${'*/'.repeat(depth)}*.{ts,tsx}`],
    rules: {
      '@typescript-eslint/no-restricted-imports': [
        'error',
        {
          patterns: apiTypes
            ? [
                { group: [`${up}*`, `!${up}api`], message: `${folder}/ imports only packages, its own files and the API's types.` },
                { group: [`${up}api`], allowTypeImports: true, message: `${folder}/ imports only the API's types.` },
              ]
            : [{ group: [`${up}*`], message: `${folder}/ imports only packages and its own files.` }],
        },
      ],
    },
  }));

// The screen folders lie in layers over api/ and ui/: each uses only the folders listed for it,
// so that no two import each other; app/ alone, on top, wires them together.
const screenFolders = {
  login: [],
  workspace: [],
  bulk: ['workspace'],
  ledger: ['workspace', 'bulk'],
  documents: ['workspace', 'ledger'],
};

const screenLayers = Object.entries(screenFolders).map(([folder, uses]) => ({
  files: [`src/${folder}/**/*.{ts,tsx}`],
  rules: {
    'no-restricted-imports': [
      'error',
      {
        patterns: [
          { group: ['**/api/*'], message: "Screens import the API through its entry point, '../api'." },
          ...['app', ...Object.keys(screenFolders)]
            .filter((other) => other !== folder && !uses.includes(other))
            .map((other) => ({
              group: [`**/${other}/*`],
              message: `${folder}/ builds on ${['api', 'ui', ...uses].map((used) => `${used}/`).join(', ')} only; ${other}/ does not belong there.`,
            })),
        ],
      },
    ],
  },
}));

export default defineConfig([
  { ignores: ['dist/', 'test-results/', 'bench-results/', 'playwright-report/'] },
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
  ...baseFolder('api'),
  ...baseFolder('ui', { apiTypes: true }),
  ...screenLayers,
]);
