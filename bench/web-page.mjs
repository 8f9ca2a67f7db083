// The web page's size and speed, measured in headless Chromium:
//   QUOR_SITE=build/web/site node bench/web-page.mjs [--screenshot docs/web-page.png]
// Prints the module's and the whole site's size, the time from navigation to
// the first result shown (each load with an empty cache), and the time of
// one recompute after a change.
import { readdirSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { launchChromium, openPage } from '../web/tests/browser.js';
import { serveSite, siteDir } from '../web/tests/helpers.js';

const loads = 10;
const recomputes = 50;
const cleanups = [];
const context = { after: (cleanup) => cleanups.push(cleanup) };

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

const site = siteDir();
const sizes = readdirSync(site).map((name) => [name, statSync(join(site, name)).size]);
const total = sizes.reduce((sum, [, size]) => sum + size, 0);
console.log(`quor.wasm: ${Object.fromEntries(sizes)['quor.wasm']} bytes; site: ${total} bytes in ${sizes.length} files`);

const server = await serveSite(context);
const browser = await launchChromium(context);
const firstResult = [];
for (let i = 0; i < loads; i++) {
  const page = await browser.newPage();
  await page.setCacheEnabled(false);
  await page.goto(server.url);
  await page.waitForSelector('body[data-ready="true"]', { timeout: 0 });
  firstResult.push(await page.evaluate(() => performance.getEntriesByName('quor-first-result')[0].startTime));
  await page.close();
}
console.log(`time to first result: median ${median(firstResult).toFixed(1)} ms, ` +
  `range ${Math.min(...firstResult).toFixed(1)}-${Math.max(...firstResult).toFixed(1)} ms over ${loads} loads`);

const page = await openPage(browser, `${server.url}?units=1&acceleration=1&velocity=48&displacement=36&damping=0.05,0.02`);
const perChange = await page.evaluate((count) => {
  const field = document.getElementById('velocity');
  const start = performance.now();
  for (let i = 0; i < count; i++) {
    field.value = String(40 + (i % 10));
    document.getElementById('inputs').dispatchEvent(new Event('input'));
  }
  return (performance.now() - start) / count;
}, recomputes);
console.log(`one recompute with two damping ratios (plot, table, files): ${perChange.toFixed(2)} ms`);

const at = process.argv.indexOf('--screenshot');
if (at > 0) {
  await page.evaluate(() => {
    document.getElementById('velocity').value = '48';
    document.getElementById('inputs').dispatchEvent(new Event('input'));
  });
  await page.setViewport({ width: 1000, height: 1580 });
  writeFileSync(process.argv[at + 1], await page.screenshot());
  console.log(`screenshot: ${process.argv[at + 1]}`);
}
for (const cleanup of cleanups.reverse()) await cleanup();
