// The WebAssembly core in node alone: the page's interface against the
// native quor and quor-spectrum on the same inputs.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { loadCalculator, Status } from '../quor-core.js';
import { wasiImports } from '../wasi-shim.js';
import {
  generatedInputs, numberProbe, printedPeriods, runQuor, runQuorSpectrum, seededRandom, siteDir, wasmNumberProbe,
} from './helpers.js';

const calculate = await loadCalculator(readFileSync(join(siteDir(), 'quor.wasm')));

test('generated inputs: the periods, verdict and file bytes of the native quor, the tables of quor-spectrum', async () => {
  let accepted = 0;
  for (const [i, generated] of generatedInputs(120, 15).entries()) {
    // Both constructions, each against quor-spectrum's of the same name.
    const input = { ...generated, construction: i % 2 === 0 ? 'newmark-hall' : 'velocity-factor' };
    const page = calculate(input);
    const native = await runQuor(input);
    const context = JSON.stringify(input);
    assert.deepEqual([page.period1, page.period2], printedPeriods(native.output), context);
    if (native.file === null) {
      assert.equal(native.status, 1, context);
      assert.equal(page.status, Status.inputError, context);
      assert.equal(page.spectra.length, 0, context);
    } else {
      assert.equal(page.status, Status.accepted, context);
      assert.equal(page.spectra[0].file, native.file.toString('latin1'), context);
      assert.equal(page.csv, runQuorSpectrum(input, 'csv'), context);
      assert.equal(page.json, runQuorSpectrum(input, 'json'), context);
      accepted++;
    }
  }
  assert.ok(accepted >= 50, `only ${accepted} of the generated inputs were accepted`);
});

test('ductility factors: the inelastic csv and JSON of quor-spectrum -m, and its refusals', () => {
  const cases = [
    { units: 1, acceleration: '1', velocity: '48', displacement: '36', damping: '0.05', ductility: '2' },
    { units: 1, acceleration: '0.4', velocity: '20', displacement: '15', damping: '0.02, 0.1', ductility: ' 1, 3,8 ' },
    { units: 2, acceleration: '2', velocity: '0.5', displacement: '900', damping: '0.05,0.005', ductility: '1.5,6' },
    { units: 1, acceleration: '1', velocity: '48', displacement: '36', damping: '0.05', ductility: '1' },
    // The dialogue's construction by name.
    { units: 1, acceleration: '1', velocity: '48', displacement: '36', damping: '0.05,0.2', ductility: '1,4',
      construction: 'velocity-factor' },
    { units: 2, acceleration: '2', velocity: '0.5', displacement: '900', damping: '0.02', ductility: '2',
      construction: 'velocity-factor' },
  ];
  for (const input of cases) {
    const page = calculate(input);
    const context = JSON.stringify(input);
    assert.equal(page.status, Status.accepted, context);
    assert.equal(page.csv, runQuorSpectrum(input, 'csv'), context);
    assert.equal(page.json, runQuorSpectrum(input, 'json'), context);
    // The plot is UTF-8; the helper reads output byte for byte.
    const plot = Buffer.from(runQuorSpectrum(input, 'svg'), 'latin1').toString('utf8');
    assert.equal(page.svg, plot, context);
    // The spectrum files stay elastic, one per ratio: those of the same
    // run without factors.
    assert.deepEqual(page.spectra, calculate({ ...input, ductility: '' }).spectra, context);
  }
  // T1 = 2π·48/386 = 0.781 s: μ = 100 puts Tc′ = 0.110 s below Tb = 1/8 s,
  // which quor-spectrum refuses too. T1 = 2π·4/386 = 0.065 s is below 1/8:
  // every factor above 1 is refused.
  const refused = [
    { units: 1, acceleration: '1', velocity: '48', displacement: '36', damping: '0.05', ductility: '4,100' },
    { units: 1, acceleration: '1', velocity: '4', displacement: '3', damping: '0.05', ductility: '1.2' },
  ];
  for (const input of refused) {
    const page = calculate(input);
    const context = JSON.stringify(input);
    assert.equal(page.status, Status.unreadable, context);
    assert.match(page.reason, /Tc = .* Tb = .* Tc' = /, context);
    assert.deepEqual([page.csv, page.json, page.svg], ['', '', ''], context);
    assert.throws(() => runQuorSpectrum(input, 'csv'), /ductility/, context);
  }
  for (const [ductility, reason] of [['0.99', /not a finite number of at least 1/], ['x', /not a number/]]) {
    const page = calculate({ units: 1, acceleration: '1', velocity: '48', displacement: '36', damping: '0.05', ductility });
    assert.equal(page.status, Status.unreadable, ductility);
    assert.match(page.reason, reason, ductility);
  }
});

test('texts pass through memory intact, and each call frees what it took', () => {
  // Multi-byte text in the fields comes back in the reason unharmed.
  const result = calculate({ units: 1, acceleration: '1', velocity: '48', displacement: '36', damping: 'ζ≈0.05' });
  assert.equal(result.status, Status.unreadable);
  assert.equal(result.reason, 'The damping ratio \u201cζ≈0.05\u201d is not a number.');
  assert.equal(result.period1, '   0.781');
  // Many calls in a row free what they take: memory does not grow.
  const input = { units: 1, acceleration: '1', velocity: '48', displacement: '36', damping: '0.05,0.02,0.1' };
  calculate(input);
  const memory = () => process.memoryUsage().arrayBuffers;
  const before = memory();
  for (let i = 0; i < 300; i++) calculate(input);
  assert.ok(memory() - before < 4 << 20, 'the module keeps what it allocates');
});

// Every import of the module, exactly. A call the module comes to import
// must be answered in wasi-shim.js on purpose, and named here with it.
const importedCalls = ['fd_close', 'fd_seek', 'fd_write'];
const moduleImports = importedCalls.map((name) => `wasi_snapshot_preview1.${name} function`);

test('the module imports exactly the WASI calls the shim answers', () => {
  const module = new WebAssembly.Module(readFileSync(join(siteDir(), 'quor.wasm')));
  const imports = WebAssembly.Module.imports(module).map((entry) => `${entry.module}.${entry.name} ${entry.kind}`);
  assert.deepEqual(imports.sort(), moduleImports);
});

test('the WASI shim: standard output to the log, every other call unsupported', () => {
  const module = new WebAssembly.Module(readFileSync(join(siteDir(), 'quor.wasm')));
  const memory = new WebAssembly.Memory({ initial: 1 });
  const logged = [];
  const calls = wasiImports(module, () => memory, (text) => logged.push(text)).wasi_snapshot_preview1;
  assert.deepEqual(Object.keys(calls).sort(), importedCalls);
  // Two buffers, "ab" at 100 and "cd\n" at 200, described at 16.
  const bytes = new Uint8Array(memory.buffer);
  bytes.set([0x61, 0x62], 100);
  bytes.set([0x63, 0x64, 0x0a], 200);
  const view = new DataView(memory.buffer);
  [100, 2, 200, 3].forEach((word, i) => view.setUint32(16 + 4 * i, word, true));
  assert.equal(calls.fd_write(1, 16, 2, 8), 0);
  assert.deepEqual(logged, ['abcd\n']);
  assert.equal(view.getUint32(8, true), 5);
  assert.equal(calls.fd_write(3, 16, 2, 8), 8, 'a file descriptor the page does not have');
  assert.equal(calls.fd_seek(1, 0n, 0, 8), 52);
  assert.equal(calls.fd_close(3), 52);
});

// A module with no code that imports each [module, name, description]: a
// function of no arguments and no result unless the description says
// otherwise. Every length here fits in one byte of LEB128.
function moduleImporting(imports) {
  const name = (text) => [text.length, ...Buffer.from(text)];
  const section = (id, content) => [id, content.length, ...content];
  const functionOfType0 = [0x00, 0x00];
  const entries = imports.flatMap(([module, field, description = functionOfType0]) => [
    ...name(module), ...name(field), ...description]);
  return new WebAssembly.Module(Uint8Array.from([
    0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00,
    ...section(1, [1, 0x60, 0, 0]),
    ...section(2, [imports.length, ...entries]),
  ]));
}

test('the WASI shim refuses an import it does not answer, and an exit stops the call that made it', () => {
  const memory = () => new WebAssembly.Memory({ initial: 1 });
  const memoryOfOnePage = [0x02, 0x00, 0x01];
  const refused = [
    [['wasi_snapshot_preview1', 'fd_write'], ['wasi_snapshot_preview1', 'clock_time_get']],
    [['env', 'fd_write']],
    [['env', 'memory', memoryOfOnePage]],
  ];
  for (const imports of refused) {
    const [module, field] = imports.at(-1);
    const pattern = new RegExp(`imports ${module}\\.${field} .*which the page does not provide`);
    assert.throws(() => wasiImports(moduleImporting(imports), memory), pattern, field);
  }
  const withExit = moduleImporting([['wasi_snapshot_preview1', 'proc_exit'], ['wasi_snapshot_preview1', 'fd_write']]);
  const calls = wasiImports(withExit, memory).wasi_snapshot_preview1;
  assert.deepEqual(Object.keys(calls).sort(), ['fd_write', 'proc_exit']);
  assert.throws(() => calls.proc_exit(3), /the module exited with status 3/);
});

// Seeded doubles as bits: any bits at all (every exponent, the infinities
// and not-a-numbers of both signs); log-uniform between 1e-8 and 1e8, where
// a spectrum's numbers and a plot's coordinates are; multiples of 1/1024
// there, on the ties of the short fixed forms; and whole numbers between
// 2^53 and 1e22, which the shortest form writes with all their exact digits.
function seededDoubleBits(count, seed) {
  const random = seededRandom(seed);
  const word = () => BigInt(Math.floor(random() * 2 ** 32));
  const view = new DataView(new ArrayBuffer(8));
  const bitsOf = (value) => {
    view.setFloat64(0, value);
    return view.getBigUint64(0);
  };
  const kinds = [
    () => (word() << 32n) | word(),
    () => bitsOf(10 ** (16 * random() - 8)),
    () => bitsOf(Math.floor(1024 * 10 ** (16 * random() - 8)) / 1024),
    () => bitsOf(Math.floor(10 ** (15.96 + 6 * random()))),
  ];
  const special = [0, -0, Infinity, -Infinity, NaN].map(bitsOf);
  special.push(0xfff8000000000000n, 0x7ff0000000000001n);
  return [...special, ...Array.from({ length: count }, (_, i) => kinds[i % kinds.length]())];
}

// The forms the core writes, each with the precision it is written at
// (core/precision_chars.h, core/shortest_number.h).
const numberUses = [['f', 0], ['f', 1], ['f', 2], ['f', 3], ['g', 4], ['g', 6], ['g', 12], ['e', 16], ['s', 0]];
const everyPrecision = ['f', 'e', 'g'].flatMap((form) => Array.from({ length: 18 }, (_, p) => [form, p]));

test('the module writes every number form as the native build does, digit for digit', async () => {
  const module = await WebAssembly.compile(readFileSync(wasmNumberProbe()));
  let instance = null;
  instance = await WebAssembly.instantiate(module, wasiImports(module, () => instance.exports.memory));
  const probe = instance.exports;
  probe._initialize();
  const room = probe.quor_probe_room();
  const asks = [
    ...seededDoubleBits(20000, 20270104).flatMap((bits) => numberUses.map(([form, p]) => [form, p, bits])),
    ...seededDoubleBits(1000, 20270105).flatMap((bits) => everyPrecision.map(([form, p]) => [form, p, bits])),
  ];
  const input = asks.map(([form, p, bits]) => `${form} ${p} ${bits.toString(16)}\n`).join('');
  const native = execFileSync(numberProbe(), { input, encoding: 'latin1', maxBuffer: 1 << 28 }).split('\n');
  assert.equal(native.length, asks.length + 1);
  asks.forEach(([form, p, bits], i) => {
    const length = probe.quor_probe(form.charCodeAt(0), p, bits, room);
    const text = new TextDecoder().decode(new Uint8Array(probe.memory.buffer, room, length));
    assert.equal(text, native[i], `${form} ${p} 0x${bits.toString(16)}`);
  });
});

// Every visitor fetches the whole site: it stays within 300,000 bytes with
// the record engine in it (the module's printf forms and binaryen's
// optimiser keep it there; libc++'s tables alone would take it past).
test('the site within 300,000 bytes', () => {
  const names = readdirSync(siteDir());
  const bytes = names.reduce((sum, name) => sum + statSync(join(siteDir(), name)).size, 0);
  assert.ok(bytes <= 300000, `the site is ${bytes} bytes in ${names.join(', ')}`);
});
