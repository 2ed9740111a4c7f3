// ESLint over web/, run from there with this file as its --config (make web-lint): the page's
// scripts, the audio worklet, the site's worker and icon maker, the tests and web/measure. The
// page's scripts are one script put together in order (cmake/web.cmake), so each file's
// top-level object is a global that the later files use.
import js from '@eslint/js';
import globals from 'globals';

const pageObjects = Object.fromEntries(
  ['TavlikScreen', 'TavlikKeys', 'TavlikWaits', 'TavlikSound', 'TavlikControls', 'TavlikGamepad', 'TavlikHooks', 'TavlikLinks',
   'TavlikReplay', 'TavlikRecordings', 'TavlikSubmit', 'TavlikPage']
    .map((name) => [name, 'readonly']));

export default [
  { ignores: ['tests/node_modules/**'] },
  js.configs.recommended,
  {
    rules: {
      'no-unused-vars': ['error', { args: 'after-used', caughtErrors: 'none' }],
      eqeqeq: ['error', 'always'],
      'no-var': 'error',
      'prefer-const': 'error',
    },
  },
  {
    files: ['page/**/*.js'],
    languageOptions: {
      sourceType: 'script',
      globals: { ...globals.browser, ...pageObjects, Module: 'writable', TavlikGame: 'readonly' },
    },
    rules: {
      // Each file defines its object for the files after it; Module is emscripten's, and
      // TavlikGame its script wrapped by web/page.html.
      'no-unused-vars': ['error', { varsIgnorePattern: '^(Tavlik[A-Z]\\w*|Module)$', caughtErrors: 'none' }],
      'no-redeclare': ['error', { builtinGlobals: false }],
    },
  },
  {
    files: ['page/main.js'],
    // emscripten's generated script finds its settings in a global `var Module`.
    rules: { 'no-var': 'off' },
  },
  {
    files: ['voice_worklet.js'],
    languageOptions: { sourceType: 'script', globals: globals.audioWorklet },
  },
  {
    files: ['site/service-worker.js'],
    languageOptions: { sourceType: 'script', globals: globals.serviceworker },
  },
  {
    files: ['tests/**/*.mjs', 'site/**/*.mjs', 'measure'],
    languageOptions: { sourceType: 'module', globals: { ...globals.node, ...globals.browser } },
  },
];
