// The golden runs through the WebAssembly build of the headless runner under node: its output
// must be the native runner's, byte for byte (the .out files are what the native runner
// printed, and `make test` holds it to them).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { repository } from './page_driver.mjs';

const golden = join(repository, 'tests', 'tools', 'golden');
const runner = join(repository, 'build', 'web', 'tavlik_headless.js');

for (const script of readdirSync(golden).filter((name) => name.endsWith('.script')).sort()) {
  test(`golden run ${script} under node matches the native runner`, () => {
    const run = spawnSync(process.execPath, [runner, join(golden, script)], { maxBuffer: 64 << 20 });
    assert.equal(run.status, 0, run.stderr.toString());
    const expected = readFileSync(join(golden, script.replace(/\.script$/, '.out')));
    assert.ok(run.stdout.length > 0);
    if (!run.stdout.equals(expected)) {
      const a = expected.toString().split('\n'), b = run.stdout.toString().split('\n');
      const line = a.findIndex((text, i) => text !== b[i]);
      assert.fail(`line ${line + 1} differs:\n  native: ${a[line]}\n  node:   ${b[line]}`);
    }
  });
}
