// The page: typed inputs to the core and its results onto the page, the
// inputs kept in the address so that a link reproduces them.
import { loadCalculator, Status } from './quor-core.js';

const textFields = ['acceleration', 'velocity', 'displacement', 'damping', 'ductility', 'form'];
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
const velocityUnit = { 1: 'in/sec', 2: 'm/sec' };

const byId = (id) => document.getElementById(id);
const form = byId('inputs');
const english = (state) => state.units === '1';
let downloadUrls = [];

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

function fileName(label) {
  return `quor-damping-${label.replace(/[^0-9A-Za-z.+-]/g, '_')}.txt`;
}

function downloadLink(text, type, name, description) {
  const url = URL.createObjectURL(new Blob([text], { type }));
  downloadUrls.push(url);
  return `<li><a href="${url}" download="${escapeHtml(name)}">${escapeHtml(description)}</a></li>`;
}

function showDownloads(result, state) {
  for (const url of downloadUrls) URL.revokeObjectURL(url);
  downloadUrls = [];
  const accepted = result.status === Status.accepted;
  byId('downloads').hidden = !accepted;
  if (!accepted) {
    byId('download-links').innerHTML = '';
    return;
  }
  // Windows line endings are for quor's own files only: quor-spectrum's
  // tables end their lines in "\n" everywhere.
  const crlf = byId('crlf').checked;
  const line = (text) => (crlf ? text.replace(/\n/g, '\r\n') : text);
  const links = result.spectra.map((spectrum) => {
    const name = fileName(spectrum.label);
    const description = `${name} \u2014 the dialogue's file (${fileConstruction} construction)`;
    return downloadLink(line(spectrum.file), 'text/plain', name, description);
  });
  const chosen = constructionNames[state.construction];
  links.push(downloadLink(result.csv, 'text/csv', 'quor-spectra.csv', `quor-spectra.csv \u2014 all spectra as csv (${chosen})`));
  links.push(downloadLink(result.json, 'application/json', 'quor-spectra.json',
    `quor-spectra.json \u2014 all spectra as JSON (${chosen})`));
  links.push(downloadLink(result.svg, 'image/svg+xml', 'quor-spectrum.svg', `quor-spectrum.svg \u2014 the plot (${chosen})`));
  byId('download-links').innerHTML = links.join('');
}

function showPlot(result) {
  const accepted = result.status === Status.accepted;
  byId('plot-section').hidden = !accepted;
  byId('plot').innerHTML = accepted ? result.svg.replace(/^<\?xml[^>]*>\s*/, '') : '';
}

// The table shows the pseudo-velocities of the construction the plot draws,
// in the csv's own digits: period, ground, then median and one sigma for
// each damping ratio (the elastic columns, the same at every ductility).
// The csv's rows of each damping ratio in order: blocks of 149 periods,
// one block per ductility factor (or one) for each ratio.
function csvColumns(csv, ratioCount) {
  const [header, ...lines] = csv.trimEnd().split('\n');
  const names = header.split(',');
  const at = (prefix) => names.findIndex((name) => name.startsWith(prefix));
  const columns = { period: at('period_'), ground: at('ground_psv_'), median: at('median_psv_'), sigma: at('sigma_psv_') };
  const perRatio = lines.length / ratioCount;
  const ratios = [];
  for (let i = 0; i < ratioCount; i++) {
    ratios.push(lines.slice(i * perRatio, i * perRatio + periodCount).map((line) => line.split(',')));
  }
  return { columns, ratios };
}

function showTable(result, state) {
  const accepted = result.status === Status.accepted;
  byId('table-section').hidden = !accepted;
  const table = byId('spectrum-table');
  if (!accepted) {
    byId('table-caption').textContent = '';
    table.tHead.innerHTML = '';
    table.tBodies[0].innerHTML = '';
    return;
  }
  byId('table-caption').textContent = `Pseudo-velocity, ${constructionNames[state.construction]}, ` +
    'as in the csv download.';
  const unit = velocityUnit[state.units];
  let head = `<tr><th scope="col">Period (sec)</th><th scope="col">Ground (${unit})</th>`;
  for (const spectrum of result.spectra) {
    const label = escapeHtml(spectrum.label);
    head += `<th scope="col">Median, ζ = ${label} (${unit})</th><th scope="col">1 sigma, ζ = ${label} (${unit})</th>`;
  }
  table.tHead.innerHTML = `${head}</tr>`;
  const { columns, ratios } = csvColumns(result.csv, result.spectra.length);
  const rows = ratios[0].map((first, i) => {
    let cells = `<td>${escapeHtml(first[columns.period])}</td><td>${escapeHtml(first[columns.ground])}</td>`;
    for (const rowsOf of ratios) {
      cells += `<td>${escapeHtml(rowsOf[i][columns.median])}</td><td>${escapeHtml(rowsOf[i][columns.sigma])}</td>`;
    }
    return `<tr>${cells}</tr>`;
  });
  table.tBodies[0].innerHTML = rows.join('');
}

function render(calculate, state) {
  showUnits(state);
  const result = calculate({ ...state, units: Number(state.units) });
  showPeriods(result);
  showStatus(result, state);
  showDownloads(result, state);
  showPlot(result);
  showTable(result, state);
  return result;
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
  let last = render(calculate, state);
  performance.mark('quor-first-result');
  document.body.dataset.ready = 'true';
  form.addEventListener('input', () => {
    state = stateFromForm();
    window.history.replaceState(null, '', `?${new URLSearchParams(state)}`);
    last = render(calculate, state);
  });
  form.addEventListener('submit', (event) => event.preventDefault());
  byId('crlf').addEventListener('change', () => showDownloads(last, state));
}

start();
