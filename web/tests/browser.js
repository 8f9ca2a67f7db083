// Debian's Chromium, headless, driven by puppeteer-core, with nothing of
// its own going to the network.
import { execFileSync } from 'node:child_process';
import puppeteer from 'puppeteer-core';

import { scratchFolder } from './helpers.js';

function chromiumPath() {
  if (process.env.QUOR_CHROMIUM) return process.env.QUOR_CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
}

// Tests set no time limits, so neither does the browser's driver.
export async function launchChromium(t) {
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];
  // Chromium will not start as root with its sandbox; users are not root.
  if (process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(),
    headless: true,
    args,
    userDataDir: scratchFolder(t),
    timeout: 0,
    protocolTimeout: 0,
    defaultViewport: { width: 1100, height: 900 },
  });
  t.after(() => browser.close());
  return browser;
}

export async function openPage(browser, url) {
  const page = await browser.newPage();
  page.setDefaultTimeout(0);
  page.setDefaultNavigationTimeout(0);
  await page.goto(url);
  await page.waitForSelector('body[data-ready="true"]');
  return page;
}
