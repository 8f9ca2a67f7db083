// The page: typed inputs to the core and its results onto the page, the
// inputs kept in the address so that a link reproduces them.
import { loadCalculator, Status } from './quor-core.js';

const textFields = ['acceleration', 'velocity', 'displacement', 'damping', 'ductility', 'form'];
const peakFields = ['acceleration', 'velocity', 'displacement'];
// The fields a refusal can be about (the module's names), each with the
// element marked invalid.
const markedFields = ['acceleration', 'velocity', 'displacement', 'damping', 'ductility', 'construction'];
// The record's own fields, marked by its refusals.
const recordFields = ['record', 'record-unit', 'record-step'];
const recordInputs = { record: 'record-file', 'record-unit': 'record-unit', 'record-step': 'record-step' };
// The dialogue's example run: 1 g, 48 in/sec, 36 in, 5 % damping.
const defaults = {
  units: '1', acceleration: '1', velocity: '48', displacement: '36', damping: '0.05', ductility: '', form: 'tripartite',
  construction: 'newmark-hall',
};
// The published construction is every output's default but the spectrum
// files': those are the dialogue's, whose format cannot say which it holds.
const constructionNames = {
  'newmark-hall': 'Newmark–Hall construction',
  'velocity-factor': 'velocity-factor construction, the dialogue\'s',
};
const fileConstruction = 'velocity-factor';
const periodCount = 149;
const forms = ['tripartite', 'acceleration', 'displacement', 'adrs'];
// The units of what the table and the cards show, by unit system.
const unitNames = {
  1: { velocity: 'in/sec', displacement: 'in', csvVelocity: 'in_sec', csvDisplacement: 'in' },
  2: { velocity: 'm/sec', displacement: 'mm', csvVelocity: 'm_sec', csvDisplacement: 'mm' },
};
// Below this width of its box the plot is drawn for it at one pixel a unit,
// so that its text keeps its size; wider, the figure's own layout is scaled.
const narrowPlot = 640;
// Significant digits of a typed value converted to the other units, and of
// the key values shown on the cards.
const convertedDigits = 6;
const cardDigits = 4;
// The PNG download is drawn at twice the SVG's size.
const pngScale = 2;

const byId = (id) => document.getElementById(id);
const form = byId('inputs');
const english = (state) => state.units === '1';
let downloadUrls = [];
let pngUrl = null;
let renders = 0;
let recordUrls = [];
// The record file given, { name, bytes }, held in memory only.
let record = null;

function stateFromAddress() {
  const params = new URLSearchParams(window.location.search);
  const state = {};
  for (const key of Object.keys(defaults)) state[key] = params.has(key) ? params.get(key) : defaults[key];
  if (state.units !== '2') state.units = '1';
  if (!forms.includes(state.form)) state.form = defaults.form;
  if (!Object.hasOwn(constructionNames, state.construction)) state.construction = defaults.construction;
  return state;
}

function stateFromForm() {
  const state = { units: form.elements.units.value, construction: form.elements.construction.value };
  for (const name of textFields) state[name] = form.elements[name].value;
  return state;
}

function showState(state) {
  form.elements.units.value = state.units;
  form.elements.construction.value = state.construction;
  for (const name of textFields) form.elements[name].value = state[name];
}

function showUnits(state) {
  for (const unit of document.querySelectorAll('.unit')) {
    unit.textContent = english(state) ? unit.dataset.english : unit.dataset.metric;
  }
}

function escapeHtml(text) {
  return text.replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);
}

// The dialogue's two lines, as it prints them.
function showPeriods(result) {
  byId('periods').textContent =
    ` Cross-over period 1 = ${result.period1} sec  \n Cross-over period 2 = ${result.period2} sec`;
}

function showStatus(result, state) {
  const status = byId('status');
  if (result.status === Status.accepted) {
    const count = result.spectra.length;
    const factors = state.ductility.trim() === '' ? 0 : state.ductility.split(',').length;
    const inelastic = factors === 0 ? '' : `, each at ${factors} ductility factor${factors === 1 ? '' : 's'}`;
    status.innerHTML = `<p>${count} damping ratio${count === 1 ? '' : 's'}${inelastic}, ${periodCount} periods each.</p>`;
  } else if (result.status === Status.inputError) {
    status.innerHTML = `<p class="error">Input error.</p><p class="why">${escapeHtml(result.reason)}</p>`;
  } else {
    status.innerHTML = `<p class="error">${escapeHtml(result.reason)}</p>`;
  }
}

// The field a refusal is about is marked, with the reason beside it; every
// other field is unmarked.
function markFields(result) {
  for (const name of markedFields) {
    const element = name === 'construction' ? byId('construction-choice') : byId(name);
    const invalid = result.status !== Status.accepted && result.field === name;
    if (invalid) element.setAttribute('aria-invalid', 'true');
    else element.removeAttribute('aria-invalid');
    byId(`${name}-error`).textContent = invalid ? result.reason : '';
  }
}

function fileName(label) {
  return `quor-damping-${label.replace(/[^0-9A-Za-z.+-]/g, '_')}.txt`;
}

function downloadLink(blob, name, description) {
  const url = URL.createObjectURL(blob);
  downloadUrls.push(url);
  return `<li><a href="${url}" download="${escapeHtml(name)}">${escapeHtml(description)}</a></li>`;
}

const textBlob = (text, type) => new Blob([text], { type });

// The plot as PNG, drawn by the browser from the same SVG: the link is
// offered once the image is made, unless a newer result replaced it.
function offerPng(svg, label, render) {
  const width = Number(svg.match(/<svg[^>]* width="([0-9.]+)"/)[1]);
  const height = Number(svg.match(/<svg[^>]* height="([0-9.]+)"/)[1]);
  const image = new Image();
  const source = URL.createObjectURL(textBlob(svg, 'image/svg+xml'));
  image.onload = () => {
    const canvas = document.createElement('canvas');
    canvas.width = width * pngScale;
    canvas.height = height * pngScale;
    canvas.getContext('2d').drawImage(image, 0, 0, canvas.width, canvas.height);
    URL.revokeObjectURL(source);
    canvas.toBlob((png) => {
      if (render !== renders || png === null) return;
      if (pngUrl !== null) URL.revokeObjectURL(pngUrl);
      pngUrl = URL.createObjectURL(png);
      byId('download-links').insertAdjacentHTML('beforeend',
        `<li><a href="${pngUrl}" download="quor-spectrum.png">${escapeHtml(label)}</a></li>`);
    }, 'image/png');
  };
  image.src = source;
}

function showDownloads(result, state) {
  for (const url of downloadUrls) URL.revokeObjectURL(url);
  downloadUrls = [];
  const accepted = result.status === Status.accepted;
  byId('downloads').hidden = !accepted;
  byId('dialogue-links').innerHTML = '';
  byId('download-links').innerHTML = '';
  if (!accepted) return;
  // Windows line endings are for quor's own files only: quor-spectrum's
  // tables end their lines in "\n" everywhere.
  const crlf = byId('crlf').checked;
  const line = (text) => (crlf ? text.replace(/\n/g, '\r\n') : text);
  byId('dialogue-links').innerHTML = result.spectra.map((spectrum) => {
    const name = fileName(spectrum.label);
    const description = `${name} \u2014 the dialogue's file (${fileConstruction} construction)`;
    return downloadLink(textBlob(line(spectrum.file), 'text/plain'), name, description);
  }).join('');
  const chosen = constructionNames[state.construction];
  // The downloaded figure is the figure's own layout, whatever the screen:
  // `result` is computed for it.
  const { svg } = result;
  byId('download-links').innerHTML = [
    downloadLink(textBlob(result.csv, 'text/csv'), 'quor-spectra.csv', `quor-spectra.csv \u2014 all spectra as csv (${chosen})`),
    downloadLink(textBlob(result.json, 'application/json'), 'quor-spectra.json',
      `quor-spectra.json \u2014 all spectra as JSON (${chosen})`),
    downloadLink(textBlob(svg, 'image/svg+xml'), 'quor-spectrum.svg', `quor-spectrum.svg \u2014 the plot (${chosen})`),
  ].join('');
  offerPng(svg, `quor-spectrum.png \u2014 the plot as PNG (${chosen})`, renders);
}

// The results of the last accepted inputs stay, dimmed, while the inputs
// are refused; there are none to keep before the first.
function showResults(result, shown) {
  const accepted = result.status === Status.accepted;
  for (const id of ['plot-section', 'cards-section', 'table-section']) {
    byId(id).hidden = !accepted && !shown;
    byId(id).classList.toggle('stale', !accepted);
  }
}

function showPlot(result) {
  byId('plot').innerHTML = result.svg.replace(/^<\?xml[^>]*>\s*/, '');
}

const shortNumber = (value) => String(Number(value.toPrecision(cardDigits)));

// One card per damping ratio and curve: the plateaus, the corners where
// the velocity plateau starts and ends, and the factors.
function showCards(result, state) {
  const units = unitNames[state.units];
  const corners = state.construction === 'newmark-hall' ? ['Tc', 'Td'] : ['T1', 'T2'];
  const curveNames = { median: 'median', sigma: '84.1 %' };
  byId('cards').innerHTML = result.keyValues.flatMap((ratio) => ratio.curves.map((curve) => {
    const [sa, v, d] = curve.plateau.map(shortNumber);
    const [aa, av, ad] = curve.factors.map(shortNumber);
    const [start, end] = curve.corners.map(shortNumber);
    const rows = [
      ['Plateau Sa', `${sa} g`], ['Plateau V', `${v} ${units.velocity}`], ['Plateau D', `${d} ${units.displacement}`],
      [corners[0], `${start} sec`], [corners[1], `${end} sec`], ['\u03b1A, \u03b1V, \u03b1D', `${aa}, ${av}, ${ad}`],
    ];
    return `<article class="card" data-damping="${escapeHtml(ratio.damping)}" data-curve="${curve.curve}">` +
      `<h3>\u03b6 = ${escapeHtml(ratio.damping)}, ${curveNames[curve.curve]}</h3><dl>` +
      rows.map(([name, value]) => `<dt>${name}</dt><dd>${value}</dd>`).join('') + '</dl></article>';
  })).join('');
}

// The table: the csv's own digits, by column name. The csv's rows come in
// blocks of 149 periods, one block for each damping ratio and ductility
// factor; the ground motion is shown once, each ratio's elastic curves once
// (they are the same at every ductility), and each block's yield values.
function tableColumns(result, state) {
  const units = unitNames[state.units];
  const [header, ...lines] = result.csv.trimEnd().split('\n');
  const names = header.split(',');
  const rows = lines.map((text) => text.split(','));
  const at = (name) => names.indexOf(name);
  const blocks = [];
  for (let i = 0; i < rows.length; i += periodCount) blocks.push(rows.slice(i, i + periodCount));
  const column = (title, block, name) => ({ title, values: blocks[block].map((row) => row[at(name)]) });
  const v = units.csvVelocity, d = units.csvDisplacement;
  const elastic = (curve, title, block) => [
    column(`${title} PSV (${units.velocity})`, block, `${curve}_psv_${v}`),
    column(`${title} Sa (g)`, block, `${curve}_psa_g`),
    column(`${title} Sd (${units.displacement})`, block, `${curve}_sd_${d}`),
  ];
  const columns = [column('Period (sec)', 0, 'period_sec'), ...elastic('ground', 'Ground', 0)];
  const ductile = at('ductility') >= 0;
  const seen = new Set();
  blocks.forEach((block, i) => {
    const damping = block[0][at('damping')];
    const label = result.spectra[seen.size]?.label ?? damping;
    if (!seen.has(damping)) {
      seen.add(damping);
      columns.push(...elastic('median', `\u03b6 = ${label} median`, i), ...elastic('sigma', `\u03b6 = ${label} 1 sigma`, i));
    }
    if (!ductile) return;
    const mu = block[0][at('ductility')];
    for (const [curve, name] of [['median', 'median'], ['sigma', '1 sigma']]) {
      const title = `\u03b6 = ${damping}, \u03bc = ${mu} ${name}`;
      columns.push(column(`${title} Ry`, i, `${curve}_ry`), column(`${title} Say (g)`, i, `${curve}_psa_y_g`),
        column(`${title} Dy (${units.displacement})`, i, `${curve}_sd_y_${d}`),
        column(`${title} \u03bc\u00b7Dy (${units.displacement})`, i, `${curve}_um_${d}`));
    }
  });
  return columns;
}

function showTable(result, state) {
  const ductile = state.ductility.trim() !== '';
  byId('table-caption').textContent = `Pseudo-velocity PSV, pseudo-acceleration Sa and deformation Sd` +
    `${ductile ? ', and the yield values of each ductility factor' : ''}, ${constructionNames[state.construction]}, ` +
    'as in the csv download.';
  const columns = tableColumns(result, state);
  const table = byId('spectrum-table');
  table.tHead.innerHTML = `<tr>${columns.map((c) => `<th scope="col">${escapeHtml(c.title)}</th>`).join('')}</tr>`;
  table.tBodies[0].innerHTML = columns[0].values.map((_, i) =>
    `<tr>${columns.map((c) => `<td>${escapeHtml(c.values[i] ?? '')}</td>`).join('')}</tr>`).join('');
}

// The plot's width when its box is narrow, else 0 (the figure's own),
// measured when the box changes size rather than at every recompute, which
// would lay the page out each time.
let plotBoxWidth = 0;
function narrowWidth() {
  return plotBoxWidth > 0 && plotBoxWidth < narrowPlot ? plotBoxWidth : 0;
}

// The record's spectra beside the design spectrum of its peaks, at the
// page's units, damping ratios, construction and plot form.
// A long record takes longer than the design spectrum, so it is computed
// again only when what it depends on changes, not at every keystroke in
// the peak values.
let recordShown = { record: null, key: '' };
function showRecord(calculate, state) {
  const input = record === null ? null : {
    units: Number(state.units), name: record.name, bytes: record.bytes, damping: state.damping,
    construction: state.construction, form: state.form, recordUnit: byId('record-unit').value,
    step: byId('record-step').value.trim(), narrowWidth: narrowWidth(),
  };
  const key = JSON.stringify({ ...input, bytes: undefined });
  if (record === recordShown.record && key === recordShown.key) return;
  recordShown = { record, key };
  for (const url of recordUrls) URL.revokeObjectURL(url);
  recordUrls = [];
  const result = input === null ? null : calculate.record(input);
  const accepted = result !== null && result.status === Status.accepted;
  for (const name of recordFields) {
    const invalid = result !== null && !accepted && result.field === name;
    const element = byId(recordInputs[name]);
    if (invalid) element.setAttribute('aria-invalid', 'true');
    else element.removeAttribute('aria-invalid');
    byId(`${name}-error`).textContent = invalid ? result.reason : '';
  }
  byId('record-section').hidden = !accepted;
  if (!accepted) {
    byId('record-plot').innerHTML = '';
    byId('record-links').innerHTML = '';
    return;
  }
  byId('record-heading').textContent = `Record ${record.name}`;
  byId('record-plot').innerHTML = result.svg.replace(/^<\?xml[^>]*>\s*/, '');
  const chosen = constructionNames[state.construction];
  const link = (text, type, name, description) => {
    const url = URL.createObjectURL(textBlob(text, type));
    recordUrls.push(url);
    return `<li><a href="${url}" download="${escapeHtml(name)}">${escapeHtml(description)}</a></li>`;
  };
  byId('record-links').innerHTML = [
    link(result.csv, 'text/csv', 'quor-record.csv',
      `quor-record.csv \u2014 the record's spectra and the design spectrum of its peaks as csv (${chosen})`),
    link(result.json, 'application/json', 'quor-record.json', `quor-record.json \u2014 the same as JSON (${chosen})`),
    link(result.svg, 'image/svg+xml', 'quor-record.svg', `quor-record.svg \u2014 the record's plot (${chosen})`),
  ].join('');
}

// `later` puts off the downloads, which the first result shown does not
// need, to run after the function given to it.
const atOnce = (job) => job();
function render(calculate, state, shown, later = atOnce) {
  renders++;
  showUnits(state);
  const typed = { ...state, units: Number(state.units) };
  const width = narrowWidth();
  // A result put off leaves its files out until they are made.
  const deferred = later !== atOnce;
  const result = calculate({ ...typed, narrowWidth: width, files: !deferred });
  showPeriods(result);
  showStatus(result, state);
  markFields(result);
  showResults(result, shown);
  const accepted = result.status === Status.accepted;
  // On a narrow screen the page draws its own plot; the download is the
  // figure's own.
  later(() => showDownloads(deferred || (accepted && width > 0) ? calculate(typed) : result, state));
  if (accepted) {
    showPlot(result);
    showCards(result, state);
    // The table is made when it is open, and again when it is opened.
    if (byId('table-details').open && !deferred) showTable(result, state);
  }
  showRecord(calculate, state);
  return result;
}

// A typed value in the other unit system: the core's factor applied to the
// number as typed, to a few significant digits. Text that is not a number
// is left as it is.
function converted(text, factor) {
  const value = Number(text.trim());
  if (text.trim() === '' || !Number.isFinite(value)) return text;
  return String(Number((value * factor).toPrecision(convertedDigits)));
}

// Switching units converts the three peak values. The values as typed
// before the last switch are kept: switching back to a field still showing
// its converted value gives back what was typed, so that back and forth
// never drifts.
function unitSwitcher(calculate) {
  let last = null;
  return (from, to) => {
    const toMetric = to === '2';
    const values = {};
    for (const name of peakFields) {
      const text = form.elements[name].value;
      const factor = toMetric ? calculate.metricPerEnglish[name] : 1 / calculate.metricPerEnglish[name];
      const back = last !== null && last.to === from && last.shown[name] === text;
      values[name] = back ? last.typed[name] : converted(text, factor);
    }
    const typed = Object.fromEntries(peakFields.map((name) => [name, form.elements[name].value]));
    for (const name of peakFields) form.elements[name].value = values[name];
    last = { to, typed, shown: values };
  };
}

async function loadModule() {
  try {
    return await WebAssembly.compileStreaming(fetch('quor.wasm'));
  } catch {
    // A server that does not give the module as application/wasm.
    return WebAssembly.compile(await (await fetch('quor.wasm')).arrayBuffer());
  }
}

async function start() {
  let state = stateFromAddress();
  showState(state);
  let calculate;
  try {
    calculate = await loadCalculator(await loadModule());
  } catch (error) {
    byId('status').innerHTML = `<p class="error">The calculator could not be loaded: ${escapeHtml(String(error))}</p>`;
    return;
  }
  const box = byId('plot-section').parentElement;
  plotBoxWidth = Math.floor(box.clientWidth);
  let shown = false;
  const update = (later) => {
    const result = render(calculate, state, shown, later);
    shown = shown || result.status === Status.accepted;
  };
  // The first result is shown before its downloads are made; the page is
  // ready once they are.
  let downloads = null;
  update((job) => {
    downloads = job;
  });
  performance.mark('quor-first-result');
  setTimeout(() => {
    downloads();
    document.body.dataset.ready = 'true';
  }, 0);
  // A record file chosen or dropped is read here and kept in memory; it is
  // sent nowhere.
  const takeRecord = async (file) => {
    record = { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) };
    update();
    document.body.dataset.record = String(Number(document.body.dataset.record ?? 0) + 1);
  };
  byId('record-file').addEventListener('change', () => {
    const file = byId('record-file').files[0];
    if (file !== undefined) takeRecord(file);
  });
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dropping');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dropping');
    const file = event.dataTransfer.files[0];
    if (file !== undefined) takeRecord(file);
  });
  byId('table-details').addEventListener('toggle', () => {
    if (byId('table-details').open) update();
  });
  const switchUnits = unitSwitcher(calculate);
  form.addEventListener('input', (event) => {
    if (event.target.id === 'record-file') return;
    if (event.target.name === 'units') switchUnits(state.units, event.target.value);
    state = stateFromForm();
    window.history.replaceState(null, '', `?${new URLSearchParams(state)}`);
    update();
  });
  form.addEventListener('submit', (event) => event.preventDefault());
  byId('crlf').addEventListener('change', () => update());
  new ResizeObserver(() => {
    const before = narrowWidth();
    plotBoxWidth = Math.floor(box.clientWidth);
    if (narrowWidth() !== before) update();
  }).observe(box);
}

start();
