// The lint of the page's, the tests' and the benchmarks' JavaScript (`npx eslint .`); its layout is
// Prettier's (`npx prettier --check .`).
import js from '@eslint/js';
import globals from 'globals';

export default [
  { ignores: ['build/**', 'node_modules/**', 'bench/web/node_modules/**', 'assets/**'] },
  js.configs.recommended,
  {
    rules: {
      // An empty catch says on purpose that the failure is of no matter (a pointer capture the
      // browser refuses, a sound context already closed).
      'no-empty': ['error', { allowEmptyCatch: true }],
      'no-unused-vars': ['error', { args: 'none', caughtErrors: 'none' }],
    },
  },
  {
    // The page's own scripts run in the browser as plain scripts (the painter in its workers too).
    files: ['platform/web/**/*.js'],
    languageOptions: {
      sourceType: 'script',
      globals: { ...globals.browser, ...globals.worker },
    },
  },
  {
    // Emscripten's glue: the library functions and the pre-js run inside the generated module,
    // beside its own names.
    files: ['platform/web/library.js', 'platform/web/pre.js'],
    languageOptions: {
      globals: {
        Module: 'writable',
        mergeInto: 'readonly',
        LibraryManager: 'readonly',
        UTF8ToString: 'readonly',
        HEAPU8: 'readonly',
        HEAP32: 'readonly',
        dressupLists: 'readonly', // painter.js, loaded before the game's code
      },
    },
  },
  {
    // The library reaches the page's glue that pre.js defines.
    files: ['platform/web/library.js'],
    languageOptions: { globals: { dressupPage: 'readonly' } },
  },
  {
    // The loader starts the module that dressup.js defines.
    files: ['platform/web/loader.js'],
    languageOptions: { globals: { createDressup: 'readonly' } },
  },
  {
    // Node's tools and tests, whose functions handed to page.evaluate run in the browser.
    files: ['**/*.mjs'],
    languageOptions: { sourceType: 'module', globals: { ...globals.node, ...globals.browser } },
  },
];
