// What the web tests share: the site folder, the native quor run on the
// same answers, a static server for the site and a headless Chromium.
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';

function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set: run the web tests through CTest`);
  return value;
}

export const siteDir = () => required('QUOR_SITE');
export const quorBinary = () => required('QUOR_BINARY');
export const quorSpectrumBinary = () => required('QUOR_SPECTRUM_BINARY');
export const quorRecordBinary = () => required('QUOR_RECORD_BINARY');
export const numberProbe = () => required('QUOR_NUMBER_PROBE');
export const wasmNumberProbe = () => required('QUOR_WASM_NUMBER_PROBE');

export function scratchFolder(t) {
  const folder = mkdtempSync(join(tmpdir(), 'quor-web-'));
  t.after(() => rmSync(folder, { recursive: true, force: true }));
  return folder;
}

// The answers the dialogue reads for one set of page inputs.
export function answers(input, fileName = 'out.txt') {
  return `${input.units}\n${input.acceleration}\n${input.velocity}\n${input.displacement}\n${input.damping}\n${fileName}\n`;
}

// The native quor run on `input` in a scratch folder of its own, in a new
// session, so that it has no terminal and its final key read ends at once.
// Gives the console output and the file's bytes, or null when it wrote none.
export function runQuor(input) {
  const folder = mkdtempSync(join(tmpdir(), 'quor-native-'));
  return new Promise((resolve, reject) => {
    const child = spawn(quorBinary(), [], {
      cwd: folder, detached: true, stdio: ['pipe', 'pipe', 'inherit'],
    });
    let output = '';
    child.stdout.on('data', (chunk) => { output += chunk; });
    child.on('error', reject);
    child.on('close', (status) => {
      const path = join(folder, 'out.txt');
      const file = existsSync(path) ? readFileSync(path) : null;
      rmSync(folder, { recursive: true, force: true });
      resolve({ status, output, file });
    });
    child.stdin.end(answers(input));
  });
}

// quor-spectrum's table of every damping ratio of `input` in `format`
// (csv or json) in `input.construction` (newmark-hall when not given), as it
// writes it to standard output. The native programs run on the CPU as it is:
// the core's arithmetic gives the same bits on every CPU and in WebAssembly.
export function runQuorSpectrum(input, format) {
  const damping = input.damping.split(',').map((ratio) => ratio.trim()).join(',');
  const args = ['--units', input.units === 1 ? 'english' : 'metric', '-a', input.acceleration, '-v', input.velocity,
    '-d', input.displacement, '-z', damping, '-f', format, '--construction', input.construction ?? 'newmark-hall'];
  const ductility = (input.ductility ?? '').split(',').map((factor) => factor.trim()).join(',');
  if (ductility !== '') args.push('-m', ductility);
  return execFileSync(quorSpectrumBinary(), args, { encoding: 'latin1' });
}

// The cross-over period lines as the dialogue printed them.
export function printedPeriods(output) {
  const match = output.match(/Cross-over period 1 = (.{8}) sec {2}\n Cross-over period 2 = (.{8}) sec\n/);
  if (!match) throw new Error(`no cross-over periods in ${JSON.stringify(output)}`);
  return [match[1], match[2]];
}

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
};

// The site folder on a port of localhost; every request it gets is kept.
export async function serveSite(t) {
  const root = siteDir();
  const requests = [];
  const server = createServer((request, response) => {
    requests.push(request.url);
    const path = new URL(request.url, 'http://localhost').pathname;
    const file = normalize(join(root, path === '/' ? 'index.html' : path));
    if (!file.startsWith(root) || !existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream' });
    response.end(readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  t.after(() => new Promise((resolve) => server.close(resolve)));
  return { url: `http://127.0.0.1:${server.address().port}/`, requests };
}

// A fixed-seed generator of numbers in [0, 1).
export function seededRandom(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let x = state;
    x = Math.imul(x ^ (x >>> 15), x | 1);
    x ^= x + Math.imul(x ^ (x >>> 7), x | 61);
    return ((x ^ (x >>> 14)) >>> 0) / 4294967296;
  };
}

// Inputs over the whole range the check accepts and a margin beyond it,
// typed in the ways people type numbers.
export function generatedInputs(count, seed) {
  const random = seededRandom(seed);
  const logUniform = (low, high) => low * (high / low) ** random();
  const typed = (value) => {
    const forms = [
      () => value.toPrecision(1 + Math.floor(random() * 5)),
      () => value.toExponential(Math.floor(random() * 4)),
      () => String(Number(value.toPrecision(3))),
    ];
    return forms[Math.floor(random() * forms.length)]();
  };
  const inputs = [];
  for (let i = 0; i < count; i++) {
    const units = random() < 0.5 ? 1 : 2;
    const acceleration = units === 1 ? logUniform(0.05, 2) : logUniform(0.5, 20);
    // Cross-over periods from below 1/33 s to above 33 s, so that some of
    // the inputs are rejected.
    const t1 = logUniform(0.02, 3);
    const t2 = t1 * logUniform(0.8, 30);
    const velocity = (t1 * acceleration * (units === 1 ? 386 : 1)) / (2 * Math.PI);
    const displacement = ((t2 * velocity) / (2 * Math.PI)) * (units === 1 ? 1 : 1000);
    inputs.push({
      units,
      acceleration: typed(acceleration),
      velocity: typed(velocity),
      displacement: typed(displacement),
      // The damping ratios both constructions take (0.5 % to 20.84 %).
      damping: typed(logUniform(0.005, 0.2)),
    });
  }
  return inputs;
}
