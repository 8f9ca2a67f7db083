// The page in a real headless Chromium: what it shows and what it offers
// to download, against the native quor on the same answers.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { launchChromium, openPage } from './browser.js';
import { generatedInputs, printedPeriods, quorRecordBinary, runQuor, runQuorSpectrum, scratchFolder, serveSite }
  from './helpers.js';

const defaults = { units: 1, acceleration: '1', velocity: '48', displacement: '36', damping: '0.05' };

function address(site, input) {
  const { units, acceleration, velocity, displacement, damping, construction } = input;
  const fields = { units, acceleration, velocity, displacement, damping };
  if (construction !== undefined) fields.construction = construction;
  return `${site.url}?${new URLSearchParams(fields)}`;
}

// quor-spectrum's csv as the page's table, by column name: the period, the
// ground motion's pseudo-velocity, Sa in g and Sd, the same three of each
// damping ratio's median and one sigma (the elastic curves, which every
// ductility shares), then for each ratio and ductility the yield values of
// both curves: Ry, Say in g, Dy and the peak deformation.
function csvTable(csv) {
  const [header, ...lines] = csv.trimEnd().split('\n').map((line) => line.split(','));
  const named = (pattern) => header.findIndex((field) => pattern.test(field));
  const value = (curve, quantity) => named(new RegExp(`^${curve}_${quantity}$`));
  const three = (curve) => [value(curve, 'psv_(in|m)_sec'), value(curve, 'psa_g'), value(curve, 'sd_(in|mm)')];
  const yields = (curve) => [value(curve, 'ry'), value(curve, 'psa_y_g'), value(curve, 'sd_y_(in|mm)'),
    value(curve, 'um_(in|mm)')];
  const [damping, ductility, period] = [named(/^damping$/), named(/^ductility$/), named(/^period_sec$/)];
  const ratios = [...new Set(lines.map((fields) => fields[damping]))];
  const factors = ductility < 0 ? [] : [...new Set(lines.map((fields) => fields[ductility]))];
  const of = (ratio, factor) => lines.filter((fields) => fields[damping] === ratio &&
    (factor === undefined || fields[ductility] === factor));
  return of(ratios[0]).slice(0, 149).map((first, i) => [first[period], ...three('ground').map((c) => first[c])]
    .concat(ratios.flatMap((ratio) => ['median', 'sigma'].flatMap((curve) => three(curve)
      .map((c) => of(ratio)[i][c]))))
    .concat(ratios.flatMap((ratio) => factors.flatMap((factor) => ['median', 'sigma'].flatMap((curve) => yields(curve)
      .map((c) => of(ratio, factor)[i][c]))))));
}

// The download links once the page has offered them all: the PNG is drawn
// after the others.
async function offered(page) {
  await page.waitForFunction(() => document.getElementById('downloads').hidden ||
    document.querySelector('a[download="quor-spectrum.png"]') !== null);
}

// The table opened, as a reader opens it; the page makes it then.
function openTable(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const details = document.getElementById('table-details');
    if (details.open) return resolve();
    details.addEventListener('toggle', () => resolve(), { once: true });
    details.open = true;
  }));
}

// What the page shows, read from the page, its table open.
async function shown(page) {
  await openTable(page);
  await offered(page);
  return page.evaluate(() => ({
    periods: document.getElementById('periods').textContent,
    status: document.getElementById('status').textContent,
    links: [...document.querySelectorAll('#downloads:not([hidden]) a[download]')].map((a) => a.download),
    labels: [...document.querySelectorAll('#downloads:not([hidden]) a[download]')].map((a) => a.textContent),
    tableCaption: document.getElementById('table-caption').textContent,
    rows: [...document.querySelectorAll('#spectrum-table tbody tr')].map((tr) =>
      [...tr.cells].map((cell) => cell.textContent)),
    curves: [...document.querySelectorAll('#plot svg path.curve')].map((path) => ({
      file: path.dataset.file, curve: path.dataset.curve, d: path.getAttribute('d'),
    })),
    axisTitle: document.querySelector('#plot svg')?.textContent.includes('Pseudo-velocity (m/sec)'),
    stale: document.getElementById('plot-section').classList.contains('stale'),
    invalid: [...document.querySelectorAll('[aria-invalid="true"]')].map((e) => e.id),
    fieldErrors: [...document.querySelectorAll('.field-error')].filter((p) => p.textContent !== '')
      .map((p) => [p.id, p.textContent]),
  }));
}

// The bytes behind the page's download link for `name`.
async function linkBytes(page, name) {
  const bytes = await page.evaluate(async (fileName) => {
    const link = [...document.querySelectorAll('a[download]')].find((a) => a.download === fileName);
    return [...new Uint8Array(await (await fetch(link.href)).arrayBuffer())];
  }, name);
  return Buffer.from(bytes);
}

// A download as a user makes it: the link clicked, the file saved by the
// browser into `folder`.
async function download(browser, page, name, folder) {
  const session = await browser.target().createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder, eventsEnabled: true });
  const done = new Promise((resolve, reject) => {
    session.on('Browser.downloadProgress', (event) => {
      if (event.state === 'completed') resolve();
      if (event.state === 'canceled') reject(new Error(`the download of ${name} was canceled`));
    });
  });
  await page.click(`a[download="${name}"]`);
  await done;
  await session.detach();
  return readFileSync(join(folder, name));
}

async function typeInto(page, selector, text) {
  await page.click(selector, { clickCount: 3 });
  await page.keyboard.press('Backspace');
  await page.type(selector, text);
}

test('the page in Chromium', async (t) => {
  const site = await serveSite(t);
  const browser = await launchChromium(t);

  await t.test('default inputs: the periods, the table and a downloaded file as the native programs give', async (t) => {
    const page = await openPage(browser, site.url);
    const native = await runQuor(defaults);
    const [t1, t2] = printedPeriods(native.output);
    const view = await shown(page);
    assert.equal(view.periods, ` Cross-over period 1 = ${t1} sec  \n Cross-over period 2 = ${t2} sec`);
    assert.equal(view.rows.length, 149);
    // The table is the published construction's, the default.
    assert.deepEqual(view.rows, csvTable(runQuorSpectrum(defaults, 'csv')));
    assert.deepEqual(view.links, ['quor-damping-0.05.txt', 'quor-spectra.csv', 'quor-spectra.json',
      'quor-spectrum.svg', 'quor-spectrum.png']);
    const folder = scratchFolder(t);
    assert.deepEqual(await download(browser, page, 'quor-damping-0.05.txt', folder), native.file);
    // With Windows line endings: every line feed preceded by a carriage
    // return, as a text-mode stream on Windows writes it, nothing else.
    await page.click('#crlf');
    const crlf = await download(browser, page, 'quor-damping-0.05.txt', scratchFolder(t));
    assert.deepEqual(crlf, Buffer.from(native.file.toString().replace(/\n/g, '\r\n')));
    const svg = (await linkBytes(page, 'quor-spectrum.svg')).toString();
    assert.match(svg, /^<\?xml[^]*<svg[^]*<\/svg>\n$/);
    await page.close();
  });

  await t.test('typed metric inputs update the periods, the table and the plot', async () => {
    const page = await openPage(browser, site.url);
    const before = await shown(page);
    await page.click('input[name="units"][value="2"]');
    await typeInto(page, '#acceleration', '2');
    await typeInto(page, '#velocity', '0.5');
    await typeInto(page, '#displacement', '900');
    const metric = { units: 2, acceleration: '2', velocity: '0.5', displacement: '900', damping: '0.05' };
    const native = await runQuor(metric);
    const view = await shown(page);
    const [t1, t2] = printedPeriods(native.output);
    assert.equal(view.periods, ` Cross-over period 1 = ${t1} sec  \n Cross-over period 2 = ${t2} sec`);
    assert.deepEqual(view.rows, csvTable(runQuorSpectrum(metric, 'csv')));
    assert.notDeepEqual(view.curves.map((c) => c.d), before.curves.map((c) => c.d));
    assert.ok(view.axisTitle, 'the plot is in metric units');
    assert.deepEqual(await linkBytes(page, 'quor-damping-0.05.txt'), native.file);
    await page.close();
  });

  await t.test('every input the dialogue rejects shows "Input error." and offers no file', async () => {
    const rejected = [
      { units: 2, acceleration: '1', velocity: '1', displacement: '100', damping: '0.05' },
      { units: 1, acceleration: 'x', velocity: '48', displacement: '36', damping: '0.05' },
      { units: 2, acceleration: '1', velocity: '0', displacement: '5', damping: '0.05' },
      { units: 1, acceleration: '1', velocity: '48', displacement: '300', damping: '0.05' },
      { units: 2, acceleration: '', velocity: '', displacement: '', damping: '' },
    ];
    const page = await openPage(browser, site.url);
    for (const input of rejected) {
      await page.goto(address(site, input));
      await page.waitForSelector('body[data-ready="true"]');
      const native = await runQuor(input);
      assert.equal(native.status, 1, JSON.stringify(input));
      const view = await shown(page);
      const [t1, t2] = printedPeriods(native.output);
      assert.equal(view.periods, ` Cross-over period 1 = ${t1} sec  \n Cross-over period 2 = ${t2} sec`);
      assert.match(view.status, /^Input error\.\S/, JSON.stringify(input));
      assert.deepEqual(view.links, [], JSON.stringify(input));
      assert.equal(view.rows.length, 0);
      assert.equal(view.curves.length, 0);
    }
    // A damping ratio that is not a number: a message, no file, and no
    // "Input error.", which is the check's verdict on the peak values.
    await page.goto(address(site, { ...defaults, damping: 'zeta.txt' }));
    await page.waitForSelector('body[data-ready="true"]');
    const view = await shown(page);
    assert.equal(view.status, 'The damping ratio \u201czeta.txt\u201d is not a number.');
    assert.deepEqual(view.links, []);
    await page.close();
  });

  await t.test('several damping ratios give a curve set and a file each', async () => {
    const page = await openPage(browser, address(site, { ...defaults, damping: '0.02, 0.05,0.1' }));
    const view = await shown(page);
    // The ground motion, the same for every ratio, is drawn once.
    assert.deepEqual(view.curves.map((c) => `${c.file}/${c.curve}`), ['/ground'].concat(['0.02', '0.05', '0.1']
      .flatMap((z) => ['median', 'sigma'].map((curve) => `\u03b6 = ${z}/${curve}`))));
    assert.deepEqual(view.links, ['quor-damping-0.02.txt', 'quor-damping-0.05.txt', 'quor-damping-0.1.txt',
      'quor-spectra.csv', 'quor-spectra.json', 'quor-spectrum.svg', 'quor-spectrum.png']);
    // The period, the ground motion's three values, and three values of
    // each curve of each ratio.
    assert.equal(view.rows[0].length, 1 + 3 + 3 * 2 * 3);
    assert.deepEqual(view.rows, csvTable(runQuorSpectrum({ ...defaults, damping: '0.02,0.05,0.1' }, 'csv')));
    for (const damping of ['0.02', '0.1']) {
      const native = await runQuor({ ...defaults, damping });
      assert.deepEqual(await linkBytes(page, `quor-damping-${damping}.txt`), native.file, damping);
    }
    const all = { ...defaults, damping: '0.02,0.05,0.1' };
    assert.equal((await linkBytes(page, 'quor-spectra.csv')).toString('latin1'), runQuorSpectrum(all, 'csv'));
    assert.equal((await linkBytes(page, 'quor-spectra.json')).toString('latin1'), runQuorSpectrum(all, 'json'));
    await page.close();
  });

  await t.test('the construction chosen: the plot, csv, JSON and table follow it, the labels name it', async () => {
    const page = await openPage(browser, site.url);
    const checked = (p) => p.$eval('input[name="construction"]:checked', (input) => input.value);
    assert.equal(await checked(page), 'newmark-hall');
    const quorFile = (await runQuor(defaults)).file;
    const dialogueLabel = 'quor-damping-0.05.txt \u2014 the dialogue\'s file (velocity-factor construction)';
    const views = {};
    // Each chosen in turn, the default last: choosing the one already
    // chosen changes nothing.
    for (const construction of ['velocity-factor', 'newmark-hall']) {
      await page.click(`input[name="construction"][value="${construction}"]`);
      const input = { ...defaults, construction };
      const view = await shown(page);
      views[construction] = view;
      const csv = runQuorSpectrum(input, 'csv');
      assert.equal((await linkBytes(page, 'quor-spectra.csv')).toString('latin1'), csv, construction);
      assert.equal((await linkBytes(page, 'quor-spectra.json')).toString('latin1'), runQuorSpectrum(input, 'json'));
      assert.deepEqual(view.rows, csvTable(csv), construction);
      // The dialogue's file is the same whichever is chosen.
      assert.deepEqual(await linkBytes(page, 'quor-damping-0.05.txt'), quorFile, construction);
      assert.equal(new URL(page.url()).searchParams.get('construction'), construction);
      const name = { 'newmark-hall': 'Newmark\u2013Hall construction',
        'velocity-factor': 'velocity-factor construction, the dialogue\'s' }[construction];
      assert.deepEqual(view.labels, [dialogueLabel, `quor-spectra.csv \u2014 all spectra as csv (${name})`,
        `quor-spectra.json \u2014 all spectra as JSON (${name})`, `quor-spectrum.svg \u2014 the plot (${name})`,
        `quor-spectrum.png \u2014 the plot as PNG (${name})`]);
      assert.equal(view.tableCaption, 'Pseudo-velocity PSV, pseudo-acceleration Sa and deformation Sd, ' +
        `${name}, as in the csv download.`);
    }
    const [published, dialogue] = [views['newmark-hall'], views['velocity-factor']];
    // The ground motion is drawn alike; the amplified curves are not.
    assert.deepEqual(published.curves[0], dialogue.curves[0]);
    for (const i of [1, 2]) assert.notEqual(published.curves[i].d, dialogue.curves[i].d, published.curves[i].curve);
    assert.notDeepEqual(published.rows, dialogue.rows);
    // A reload of the address keeps the choice, and one of a construction
    // the page does not know gives the default.
    await page.click('input[name="construction"][value="velocity-factor"]');
    assert.deepEqual(await shown(page), dialogue);
    const again = await openPage(browser, page.url());
    assert.equal(await checked(again), 'velocity-factor');
    assert.deepEqual(await shown(again), dialogue);
    await again.goto(address(site, { ...defaults, construction: 'toString' }));
    await again.waitForSelector('body[data-ready="true"]');
    assert.equal(await checked(again), 'newmark-hall');
    assert.deepEqual(await shown(again), published);
    // The choice is one stop of the keyboard, after the ductility factors.
    await again.focus('#ductility');
    await again.keyboard.press('Tab');
    assert.equal(await again.evaluate(() => document.activeElement.value), 'newmark-hall');
    await again.keyboard.press('ArrowDown');
    assert.deepEqual(await shown(again), dialogue);
    await page.close();
    await again.close();
  });

  await t.test('the plot form chosen with the keyboard is drawn and kept in the address', async () => {
    const page = await openPage(browser, site.url);
    // Each form's own grid lines, by the classes the plot library gives
    // them: the tripartite paper's four families, period and the quantity
    // on the vertical axis, or the ADRS form's two axes and lines of
    // constant period.
    const grids = {
      acceleration: ['period-grid', 'pseudo-acceleration-grid'],
      displacement: ['deformation-grid', 'period-grid'],
      adrs: ['deformation-grid', 'period-line', 'pseudo-acceleration-grid'],
    };
    const drawnGrids = () => page.$eval('#plot svg', (svg) => [...new Set([...svg.querySelectorAll('[class]')]
      .map((e) => e.getAttribute('class')).filter((c) => c.endsWith('-grid') || c === 'period-line'))].sort());
    assert.deepEqual(await drawnGrids(), ['acceleration-grid', 'displacement-grid', 'period-grid', 'velocity-grid']);
    await page.focus('#form');
    for (const [form, expected] of Object.entries(grids)) {
      await page.keyboard.press('ArrowDown');
      assert.deepEqual(await drawnGrids(), expected, form);
      assert.equal(new URL(page.url()).searchParams.get('form'), form);
    }
    await page.close();
  });

  await t.test('the address keeps the inputs: reloading it restores them', async () => {
    const page = await openPage(browser, site.url);
    await page.click('input[name="units"][value="2"]');
    await typeInto(page, '#acceleration', '3.5');
    await typeInto(page, '#damping', '0.03,0.07');
    const first = await shown(page);
    const again = await openPage(browser, page.url());
    const values = await again.evaluate(() => ({
      units: document.querySelector('input[name="units"]:checked').value,
      fields: ['acceleration', 'velocity', 'displacement', 'damping'].map((id) => document.getElementById(id).value),
    }));
    // Switched to metric, 48 in/sec is 1.2192 m/sec and 36 in 914.4 mm.
    assert.deepEqual(values, { units: '2', fields: ['3.5', '1.2192', '914.4', '0.03,0.07'] });
    assert.deepEqual(await shown(again), first);
    await page.close();
    await again.close();
  });

  await t.test('generated inputs give the native quor\'s file bytes through the page', async () => {
    const page = await openPage(browser, site.url);
    let accepted = 0;
    for (const input of generatedInputs(70, 20261218)) {
      await page.evaluate((values) => {
        document.querySelector(`input[name="units"][value="${values.units}"]`).checked = true;
        for (const name of ['acceleration', 'velocity', 'displacement', 'damping']) {
          document.getElementById(name).value = values[name];
        }
        document.getElementById('inputs').dispatchEvent(new Event('input'));
      }, input);
      const native = await runQuor(input);
      const view = await shown(page);
      const context = JSON.stringify(input);
      if (native.file === null) {
        assert.match(view.status, /^Input error\./, context);
        assert.deepEqual(view.links, [], context);
        continue;
      }
      const name = view.links[0];
      assert.deepEqual(await linkBytes(page, name), native.file, context);
      accepted++;
    }
    assert.ok(accepted >= 50, `only ${accepted} of the generated inputs were accepted`);
    await page.close();
  });

  await t.test('offline once loaded, and no request beyond the site\'s own files', async () => {
    site.requests.length = 0;
    const page = await openPage(browser, site.url);
    const elsewhere = [];
    page.on('request', (request) => {
      if (!request.url().startsWith(site.url) && !request.url().startsWith('blob:')) elsewhere.push(request.url());
    });
    await page.setOfflineMode(true);
    await typeInto(page, '#velocity', '40');
    const native = await runQuor({ ...defaults, velocity: '40' });
    assert.deepEqual(await linkBytes(page, 'quor-damping-0.05.txt'), native.file);
    assert.deepEqual(elsewhere, []);
    const own = new Set(['/', '/page.css', '/page.js', '/quor-core.js', '/wasi-shim.js', '/quor.wasm']);
    assert.deepEqual(site.requests.filter((path) => !own.has(path)), []);
    await page.close();
  });

  // The page's links name the module and every script (preload and
  // modulepreload), so that all are fetched at once as the page is read,
  // not each when the script before it has run; and each only once.
  await t.test('the module and the scripts are asked for by the page itself, each once', async () => {
    site.requests.length = 0;
    const page = await browser.newPage();
    page.setDefaultTimeout(0);
    page.setDefaultNavigationTimeout(0);
    await page.setCacheEnabled(false);
    const asked = [];
    page.on('request', (request) => {
      if (request.url().startsWith(site.url)) asked.push([new URL(request.url()).pathname, request.initiator()?.type]);
    });
    await page.goto(site.url);
    await page.waitForSelector('body[data-ready="true"]');
    const byParser = ['/page.css', '/page.js', '/quor-core.js', '/quor.wasm', '/wasi-shim.js'].map((path) => [path, 'parser']);
    assert.deepEqual(asked.filter(([path]) => path !== '/').sort(), byParser);
    assert.deepEqual([...site.requests].sort(), ['/', ...byParser.map(([path]) => path)]);
    await page.close();
  });

  await t.test('labelled inputs, reached in order with the keyboard', async () => {
    const page = await openPage(browser, site.url);
    const unlabelled = await page.evaluate(() =>
      [...document.querySelectorAll('input')].filter((input) => input.labels.length === 0).map((i) => i.id));
    assert.deepEqual(unlabelled, []);
    await page.focus('input[name="units"]:checked');
    const order = [];
    for (let i = 0; i < 4; i++) {
      await page.keyboard.press('Tab');
      order.push(await page.evaluate(() => document.activeElement.id));
    }
    assert.deepEqual(order, ['acceleration', 'velocity', 'displacement', 'damping']);
    // Typing alone, with no pointer, recomputes. Tab selects the field's
    // text: End keeps it.
    await page.keyboard.press('End');
    await page.keyboard.type(',0.1');
    assert.equal((await shown(page)).curves.length, 1 + 2 * 2);
    await page.close();
  });

  await t.test('ductility factors typed with the keyboard add inelastic curves, kept in the address', async () => {
    const page = await openPage(browser, site.url);
    assert.equal(await page.$eval('#ductility', (input) => input.value), '');
    await page.focus('#damping');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'ductility');
    await page.keyboard.type('2, 4');
    // Median and one sigma at each factor; the ground motion and the elastic
    // median they reduce, once each.
    const view = await shown(page);
    const labels = view.curves.filter((c) => !['ground', 'elastic'].includes(c.curve)).map((c) => c.file);
    assert.deepEqual([...new Set(labels)].sort(), ['\u03b6 = 5 %, \u03bc = 2', '\u03b6 = 5 %, \u03bc = 4']);
    assert.equal(view.curves.filter((c) => c.curve === 'elastic').length, 1);
    assert.equal(view.curves.length, 1 + 1 + 2 * 2);
    // The spectrum file stays elastic; the tables are quor-spectrum -m's.
    const inelastic = { ...defaults, ductility: '2,4' };
    assert.deepEqual(view.links, ['quor-damping-0.05.txt', 'quor-spectra.csv', 'quor-spectra.json',
      'quor-spectrum.svg', 'quor-spectrum.png']);
    assert.deepEqual(await linkBytes(page, 'quor-damping-0.05.txt'), (await runQuor(defaults)).file);
    assert.equal((await linkBytes(page, 'quor-spectra.csv')).toString('latin1'), runQuorSpectrum(inelastic, 'csv'));
    assert.equal(new URL(page.url()).searchParams.get('ductility'), '2, 4');
    const again = await openPage(browser, page.url());
    assert.equal(await again.$eval('#ductility', (input) => input.value), '2, 4');
    assert.deepEqual(await shown(again), view);
    // A factor the construction cannot take: a plain message beside the
    // field, nothing offered, the last plot kept, dimmed.
    await typeInto(again, '#ductility', '10');
    const lastGood = await shown(again);
    assert.equal(lastGood.links.length, 5);
    await again.keyboard.type('0');
    const refused = await shown(again);
    assert.match(refused.status, /Tc = .*Tb = .*Tc' = /);
    assert.deepEqual(refused.links, []);
    assert.deepEqual(refused.invalid, ['ductility']);
    assert.deepEqual(refused.fieldErrors, [['ductility-error', refused.status]]);
    assert.ok(refused.stale && !lastGood.stale);
    assert.deepEqual(refused.curves, lastGood.curves);
    await page.close();
    await again.close();
  });

  await t.test('on a phone-sized screen nothing is wider than the screen', async () => {
    const page = await browser.newPage();
    await page.setViewport({ width: 360, height: 740, isMobile: true });
    await page.goto(site.url);
    await page.waitForSelector('body[data-ready="true"]');
    // The table scrolls inside a box of its own.
    const wide = await page.evaluate(() => [...document.querySelectorAll('body *:not(.scroll *)')]
      .filter((e) => e.getBoundingClientRect().right > document.documentElement.clientWidth + 0.5)
      .map((e) => `${e.tagName}#${e.id}`));
    assert.deepEqual(wide, [], 'wider than the screen');
    const width = await page.evaluate(() => document.documentElement.scrollWidth);
    assert.ok(width <= 360, `the page is ${width} px wide`);
    await page.close();
  });

  // The boxes the layout checks measure, in the page's pixels: the form,
  // the plot, the cards, and for every text of the plot its font size as
  // drawn (the computed size times the SVG's scale on the screen); the
  // legend's boxes and the plot area's as the screen shows them.
  const layout = (page) => page.evaluate(() => {
    const box = (element) => {
      const r = element.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width };
    };
    const svg = document.querySelector('#plot svg');
    const scale = svg.getScreenCTM().a;
    return {
      form: box(document.getElementById('inputs')),
      plot: box(svg),
      cards: box(document.getElementById('cards')),
      fontSizes: [...svg.querySelectorAll('text')].map((text) => parseFloat(getComputedStyle(text).fontSize) * scale),
      area: box(svg.querySelector('.plot-area')),
      legend: [...svg.querySelectorAll('.legend-box')].map(box),
      screen: document.documentElement.clientWidth,
    };
  });

  await t.test('at 1280x800 the inputs are left of the plot, whose top shows at once, the cards under it', async () => {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 800 });
    await page.goto(site.url);
    await page.waitForSelector('body[data-ready="true"]');
    const at = await layout(page);
    assert.ok(at.form.right <= at.plot.left, `the form ends at ${at.form.right}, the plot starts at ${at.plot.left}`);
    assert.ok(at.plot.top >= 0 && at.plot.top <= 800 / 4, `the plot's top is at ${at.plot.top} px`);
    assert.ok(at.plot.width >= 600, `the plot is ${at.plot.width} px wide`);
    assert.ok(at.cards.top >= at.plot.bottom, 'the cards are under the plot');
    await page.close();
  });

  await t.test('at 360x800 the plot fits, its text at least 11 px, its legend below it', async () => {
    const page = await browser.newPage();
    await page.setViewport({ width: 360, height: 800, isMobile: true });
    await page.goto(address(site, { ...defaults, damping: '0.05,0.02' }));
    await page.waitForSelector('body[data-ready="true"]');
    const at = await layout(page);
    assert.ok(at.plot.right <= at.screen, `the plot ends at ${at.plot.right} px`);
    assert.ok(at.fontSizes.length > 20, 'the plot has its labels');
    const smallest = Math.min(...at.fontSizes);
    assert.ok(smallest >= 11, `a text of the plot is ${smallest} px`);
    assert.ok(at.legend.length >= 4);
    for (const entry of at.legend) assert.ok(entry.top >= at.area.bottom, `a legend entry at ${entry.top} px`);
    await page.close();
  });

  await t.test('a half-typed number keeps the last plot, dimmed, and marks its field until it reads', async () => {
    const page = await openPage(browser, site.url);
    const before = await shown(page);
    assert.deepEqual([before.stale, before.invalid, before.fieldErrors], [false, [], []]);
    await typeInto(page, '#acceleration', '0.');
    const half = await shown(page);
    assert.deepEqual(half.curves, before.curves);
    assert.ok(half.stale);
    assert.deepEqual(half.links, []);
    assert.deepEqual(half.invalid, ['acceleration']);
    assert.equal(half.fieldErrors.length, 1);
    assert.equal(half.fieldErrors[0][0], 'acceleration-error');
    assert.ok(half.status.endsWith(half.fieldErrors[0][1]), half.status);
    await page.keyboard.type('5');
    const whole = await shown(page);
    assert.deepEqual([whole.stale, whole.invalid, whole.fieldErrors], [false, [], []]);
    assert.notDeepEqual(whole.curves, before.curves);
    assert.deepEqual(whole.rows, csvTable(runQuorSpectrum({ ...defaults, acceleration: '0.5' }, 'csv')));
    await page.close();
  });

  await t.test('switching units converts the typed values, and back and forth never drifts', async () => {
    const page = await openPage(browser, site.url);
    const fields = () => page.evaluate(() => ['acceleration', 'velocity', 'displacement', 'damping']
      .map((id) => document.getElementById(id).value));
    await page.click('input[name="units"][value="2"]');
    // 1 g is 9.80665 m/sec², 48 in/sec is 48 · 0.0254 = 1.2192 m/sec and
    // 36 in is 36 · 25.4 = 914.4 mm.
    assert.deepEqual(await fields(), ['9.80665', '1.2192', '914.4', '0.05']);
    const metric = await shown(page);
    assert.doesNotMatch(metric.status, /error/i);
    assert.deepEqual(metric.invalid, []);
    const native = await runQuor({ units: 2, acceleration: '9.80665', velocity: '1.2192', displacement: '914.4',
      damping: '0.05' });
    const [t1, t2] = printedPeriods(native.output);
    assert.equal(metric.periods, ` Cross-over period 1 = ${t1} sec  \n Cross-over period 2 = ${t2} sec`);
    for (let i = 0; i < 5; i++) {
      await page.click('input[name="units"][value="1"]');
      assert.deepEqual(await fields(), ['1', '48', '36', '0.05']);
      await page.click('input[name="units"][value="2"]');
      assert.deepEqual(await fields(), ['9.80665', '1.2192', '914.4', '0.05']);
    }
    // A value typed in metric units converts from what was typed: 1.5 m/sec
    // is 1.5/0.0254 = 59.0551 in/sec; the others come back as typed.
    await typeInto(page, '#velocity', '1.5');
    await page.click('input[name="units"][value="1"]');
    assert.deepEqual(await fields(), ['1', '59.0551', '36', '0.05']);
    assert.doesNotMatch((await shown(page)).status, /error/i);
    await page.close();
  });

  await t.test('the cards give the textbook example\'s plateaus, corners and factors', async () => {
    const page = await openPage(browser, site.url);
    const cards = await page.$$eval('#cards .card', (all) => all.map((card) => ({
      title: card.querySelector('h3').textContent,
      values: Object.fromEntries([...card.querySelectorAll('dt')].map((dt) => [dt.textContent,
        dt.nextElementSibling.textContent])),
    })));
    // x = ln 5: median αA = 3.21 − 0.68x = 2.1156, αV = 2.31 − 0.41x = 1.6501,
    // αD = 1.82 − 0.27x = 1.3855; V = 48αV = 79.206 in/sec, D = 36αD =
    // 49.876 in, Tc = 2π·V/(386·αA) = 0.60943 s, Td = 2π·D/V = 3.9565 s.
    // 84.1 %: αA = 4.38 − 1.04x = 2.7062, αV = 3.38 − 0.67x = 2.3017,
    // αD = 2.73 − 0.45x = 2.0058; V = 110.48, D = 72.207, Tc = 0.66454 s,
    // Td = 4.1065 s; all to four digits.
    assert.deepEqual(cards, [
      { title: '\u03b6 = 0.05, median', values: { 'Plateau Sa': '2.116 g', 'Plateau V': '79.21 in/sec',
        'Plateau D': '49.88 in', Tc: '0.6094 sec', Td: '3.957 sec', '\u03b1A, \u03b1V, \u03b1D': '2.116, 1.65, 1.385' } },
      { title: '\u03b6 = 0.05, 84.1 %', values: { 'Plateau Sa': '2.706 g', 'Plateau V': '110.5 in/sec',
        'Plateau D': '72.21 in', Tc: '0.6645 sec', Td: '4.107 sec', '\u03b1A, \u03b1V, \u03b1D': '2.706, 2.302, 2.006' } },
    ]);
    await page.close();
  });

  await t.test('the PNG download is the plot drawn at twice its size', async () => {
    const page = await openPage(browser, site.url);
    await offered(page);
    const svg = (await linkBytes(page, 'quor-spectrum.svg')).toString();
    const [width, height] = [/ width="(\d+)"/, / height="(\d+)"/].map((pattern) => Number(svg.match(pattern)[1]));
    const png = await linkBytes(page, 'quor-spectrum.png');
    // The PNG's own header: its signature, then width and height.
    assert.deepEqual([...png.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
    assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [2 * width, 2 * height]);
    const colours = await page.evaluate(async (data) => {
      const image = new Image();
      image.src = `data:image/png;base64,${data}`;
      await image.decode();
      const canvas = new OffscreenCanvas(image.width, image.height);
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      const pixels = context.getImageData(0, 0, image.width, image.height).data;
      let curve = 0;
      let white = 0;
      for (let i = 0; i < pixels.length; i += 4) {
        curve += Math.abs(pixels[i] - 0x33) <= 40 && Math.abs(pixels[i + 1] - 0x22) <= 40 && Math.abs(pixels[i + 2] - 0x88) <= 40;
        white += pixels[i] > 247 && pixels[i + 1] > 247 && pixels[i + 2] > 247;
      }
      return { curve, white, all: pixels.length / 4 };
    }, png.toString('base64'));
    assert.ok(colours.curve > 2000, 'no curve drawn');
    assert.ok(colours.white > colours.all / 2 && colours.white < colours.all * 0.97, 'not a plot on white');
    await page.close();
  });

  // A PEER AT2 record of `count` samples 0.01 s apart, 0.3 g · cos(2πt):
  // its peaks, 0.3 g, 0.3 g/ω and 2 · 0.3 g/ω², give T1 = 1 s and T2 = 2 s,
  // which the design spectrum's check takes. `promised` is the count its
  // header gives.
  const at2Record = (count, promised = count) => {
    const values = Array.from({ length: count }, (_, i) => (0.3 * Math.cos(2 * Math.PI * i * 0.01)).toFixed(7));
    const lines = [];
    for (let i = 0; i < values.length; i += 5) lines.push(values.slice(i, i + 5).join('  '));
    return ['PEER NGA STRONG MOTION DATABASE RECORD', 'A cosine of one second, made for the test',
      'ACCELERATION TIME SERIES IN UNITS OF G', `NPTS=  ${promised}, DT=   .0100 SEC`, ...lines, ''].join('\n');
  };
  // quor-record run in the record's folder on its name, as the page names it.
  const runQuorRecord = (folder, name, args) => spawnSync(quorRecordBinary(), [...args, name],
    { cwd: folder, encoding: 'latin1' });
  const recordCsv = async (page) => (await linkBytes(page, 'quor-record.csv')).toString('latin1');
  const recordShown = (page, count) => page.waitForSelector(`body[data-record="${count}"]`);

  await t.test('a record file chosen: its spectra and the design spectrum of its peaks, quor-record\'s csv, ' +
    'nothing sent', async (t) => {
    const folder = scratchFolder(t);
    writeFileSync(join(folder, 'cosine.AT2'), at2Record(1000));
    const page = await openPage(browser, site.url);
    site.requests.length = 0;
    const sent = [];
    page.on('request', (request) => {
      if (!request.url().startsWith('blob:') && !request.url().startsWith('data:')) sent.push(request.url());
    });
    await page.setOfflineMode(true);
    await (await page.$('#record-file')).uploadFile(join(folder, 'cosine.AT2'));
    await recordShown(page, 1);
    const native = runQuorRecord(folder, 'cosine.AT2', ['--design', '-z', '0.05', '--construction', 'newmark-hall',
      '-f', 'csv']);
    assert.equal(native.status, 0, native.stderr);
    assert.equal(await recordCsv(page), native.stdout);
    const json = runQuorRecord(folder, 'cosine.AT2', ['--design', '-z', '0.05', '--construction', 'newmark-hall',
      '-f', 'json']);
    assert.equal((await linkBytes(page, 'quor-record.json')).toString('latin1'), json.stdout);
    const curves = await page.$$eval('#record-plot svg path.curve', (paths) => paths.map((p) => p.dataset.file));
    assert.ok(curves.some((file) => file.startsWith('cosine.AT2')), curves.join());
    assert.ok(curves.some((file) => file.startsWith('design of cosine.AT2')), curves.join());
    // The page's damping ratios and construction: quor-record's -z and
    // --construction.
    await typeInto(page, '#damping', '0.05,0.02');
    await page.click('input[name="construction"][value="velocity-factor"]');
    const both = runQuorRecord(folder, 'cosine.AT2', ['--design', '-z', '0.05,0.02', '--construction',
      'velocity-factor', '-f', 'csv']);
    assert.equal(await recordCsv(page), both.stdout);
    await page.click('input[name="units"][value="2"]');
    const metric = runQuorRecord(folder, 'cosine.AT2', ['--design', '-z', '0.05,0.02', '--construction',
      'velocity-factor', '--units', 'metric', '-f', 'csv']);
    assert.equal(await recordCsv(page), metric.stdout);
    assert.deepEqual([sent, site.requests], [[], []]);
    await page.close();
  });

  await t.test('a record file dropped on the page, and one refused with quor-record\'s reason', async (t) => {
    const page = await openPage(browser, site.url);
    const drop = (name, text) => page.evaluate((fileName, bytes) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([bytes], fileName));
      document.getElementById('plot').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true,
        cancelable: true }));
    }, name, text);
    await drop('dropped.AT2', at2Record(600));
    await recordShown(page, 1);
    const folder = scratchFolder(t);
    writeFileSync(join(folder, 'dropped.AT2'), at2Record(600));
    assert.equal(await recordCsv(page), runQuorRecord(folder, 'dropped.AT2', ['--design', '-f', 'csv']).stdout);
    // A header that promises more samples than the file holds.
    writeFileSync(join(folder, 'short.AT2'), at2Record(600, 700));
    const native = runQuorRecord(folder, 'short.AT2', ['--design', '-f', 'csv']);
    assert.notEqual(native.status, 0);
    await drop('short.AT2', at2Record(600, 700));
    await recordShown(page, 2);
    const refused = await page.evaluate(() => ({
      error: document.getElementById('record-error').textContent,
      invalid: document.getElementById('record-file').getAttribute('aria-invalid'),
      hidden: document.getElementById('record-section').hidden,
    }));
    assert.ok(refused.error !== '' && native.stderr.includes(refused.error), `${refused.error} / ${native.stderr}`);
    assert.deepEqual([refused.invalid, refused.hidden], ['true', true]);
    await page.close();
  });

  await t.test('a screenshot of the plot shows its frame and the colour of each curve set', async () => {
    // Wide enough that the plot is drawn near its own size, its thin lines
    // in their own colours.
    const page = await browser.newPage();
    await page.setViewport({ width: 1440, height: 1000 });
    await page.goto(address(site, { ...defaults, damping: '0.05,0.02' }));
    await page.waitForSelector('body[data-ready="true"]');
    const plot = await page.$('#plot svg');
    const png = await plot.screenshot({ type: 'png' });
    if (process.env.QUOR_WEB_SCREENSHOT) writeFileSync(process.env.QUOR_WEB_SCREENSHOT, await page.screenshot());
    // The image is decoded and its pixels counted by the browser itself.
    const counts = await page.evaluate(async (data) => {
      const image = new Image();
      image.src = `data:image/png;base64,${data}`;
      await image.decode();
      const canvas = new OffscreenCanvas(image.width, image.height);
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      const pixels = context.getImageData(0, 0, image.width, image.height).data;
      const near = (r, g, b, tolerance) => {
        let count = 0;
        for (let i = 0; i < pixels.length; i += 4) {
          count += Math.abs(pixels[i] - r) <= tolerance && Math.abs(pixels[i + 1] - g) <= tolerance &&
            Math.abs(pixels[i + 2] - b) <= tolerance;
        }
        return count;
      };
      return {
        all: image.width * image.height,
        white: near(255, 255, 255, 8),
        black: near(0, 0, 0, 60),
        first: near(0x33, 0x22, 0x88, 40),
        second: near(0xcc, 0x66, 0x77, 40),
      };
    }, png.toString('base64'));
    assert.ok(counts.white < counts.all * 0.97, 'next to nothing drawn');
    assert.ok(counts.white > counts.all / 2, 'not a plot on a white page');
    assert.ok(counts.black > 2000, 'no frame or text');
    assert.ok(counts.first > 1000, 'no curve of the first damping ratio');
    assert.ok(counts.second > 1000, 'no curve of the second damping ratio');
    await page.close();
  });
});
