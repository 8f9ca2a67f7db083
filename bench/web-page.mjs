// The web page's size and speed, measured in headless Chromium:
//   QUOR_SITE=build/web/site node bench/web-page.mjs [--screenshot docs/web-page.png]
// Prints the module's and the whole site's size; the time from navigation
// to the first result shown, each load with an empty cache, beside the same
// for an empty page that fetches the same files and compiles the module but
// computes nothing (what the network and the browser cost, measured in the
// same run); and the time of one recompute after a change.
import { copyFileSync, mkdtempSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { launchChromium, openPage } from '../web/tests/browser.js';
import { serveSite, siteDir } from '../web/tests/helpers.js';

const loads = 10;
const recomputes = 50;
const cleanups = [];
const context = { after: (cleanup) => cleanups.push(cleanup) };

// The page's own files, loaded as the page loads them, and nothing done
// with them but compiling the module.
const emptyPage = `<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>empty</title>
<link rel="modulepreload" href="quor-core.js"><link rel="modulepreload" href="wasi-shim.js">
<link rel="preload" href="quor.wasm" as="fetch" type="application/wasm" crossorigin>
<link rel="stylesheet" href="page.css"><link rel="icon" href="data:,">
<script type="module">
import './quor-core.js';
await WebAssembly.compileStreaming(fetch('quor.wasm'));
await fetch('page.js').then((response) => response.text());
performance.mark('quor-first-result');
document.body.dataset.ready = 'true';
</script></head><body></body></html>
`;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length / 2;
  return sorted.length % 2 === 1 ? sorted[Math.floor(middle)] : (sorted[middle - 1] + sorted[middle]) / 2;
}

const site = siteDir();
const sizes = readdirSync(site).map((name) => [name, statSync(join(site, name)).size]);
const total = sizes.reduce((sum, [, size]) => sum + size, 0);
console.log(`quor.wasm: ${Object.fromEntries(sizes)['quor.wasm']} bytes; site: ${total} bytes in ${sizes.length} files`);

// The site and the empty page, served from one scratch folder.
const folder = mkdtempSync(join(tmpdir(), 'quor-bench-site-'));
cleanups.push(() => rmSync(folder, { recursive: true, force: true }));
for (const [name] of sizes) copyFileSync(join(site, name), join(folder, name));
writeFileSync(join(folder, 'empty.html'), emptyPage);
process.env.QUOR_SITE = folder;

const server = await serveSite(context);
const browser = await launchChromium(context);

async function coldLoad(url) {
  const page = await browser.newPage();
  await page.setCacheEnabled(false);
  await page.goto(url);
  await page.waitForSelector('body[data-ready="true"]', { timeout: 0 });
  const time = await page.evaluate(() => performance.getEntriesByName('quor-first-result')[0].startTime);
  await page.close();
  return time;
}

// Taken in turn, so that both see the same machine.
const firstResult = [];
const empty = [];
for (let i = 0; i < loads; i++) {
  firstResult.push(await coldLoad(server.url));
  empty.push(await coldLoad(`${server.url}empty.html`));
}
const range = (values) => `${Math.min(...values).toFixed(1)}-${Math.max(...values).toFixed(1)} ms`;
console.log(`time to first result: median ${median(firstResult).toFixed(1)} ms (range ${range(firstResult)}); ` +
  `empty page with the same files: median ${median(empty).toFixed(1)} ms (range ${range(empty)}), ` +
  `over ${loads} cold loads each`);

const page = await openPage(browser, `${server.url}?units=1&acceleration=1&velocity=48&displacement=36&damping=0.05,0.02`);
// Each change timed from the event to the end of the next frame's layout,
// so that what the browser does with the new plot and table is counted.
const perChange = await page.evaluate(async (count) => {
  const field = document.getElementById('velocity');
  const times = [];
  const frame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
  for (let i = 0; i < count; i++) {
    await frame();
    field.value = String(40 + (i % 10));
    const start = performance.now();
    document.getElementById('inputs').dispatchEvent(new Event('input'));
    const computed = performance.now() - start;
    void document.body.offsetHeight;
    times.push([computed, performance.now() - start]);
  }
  return times;
}, recomputes);
console.log(`one recompute with two damping ratios (plot, cards, table, files): median ` +
  `${median(perChange.map(([computed]) => computed)).toFixed(2)} ms, ` +
  `${median(perChange.map(([, laidOut]) => laidOut)).toFixed(2)} ms with the layout, over ${recomputes}`);

const at = process.argv.indexOf('--screenshot');
if (at > 0) {
  await page.setViewport({ width: 1280, height: 800 });
  await page.evaluate(() => {
    document.getElementById('velocity').value = '48';
    document.getElementById('inputs').dispatchEvent(new Event('input'));
  });
  writeFileSync(process.argv[at + 1], await page.screenshot());
  console.log(`screenshot: ${process.argv[at + 1]}`);
}
for (const cleanup of cleanups.reverse()) await cleanup();
