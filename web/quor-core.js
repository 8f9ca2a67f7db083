// The core as the page sees it: one call from the typed inputs to what the
// page shows, every number computed and formatted by the WebAssembly module.
import { wasiImports } from './wasi-shim.js';

// The module's result parts and statuses (src/page_module/page_interface.h).
const Part = { reason: 0, period1: 1, period2: 2, svg: 3, label: 4, file: 5, field: 6, keyValues: 7 };
// The quantities whose typed values convert between the unit systems.
const Quantity = { acceleration: 0, velocity: 1, displacement: 2 };
export const Status = { accepted: 0, inputError: 1, unreadable: 2 };

async function instantiate(source) {
  const module = source instanceof WebAssembly.Module ? source : await WebAssembly.compile(source);
  let instance = null;
  const imports = wasiImports(module, () => instance.exports.memory);
  instance = await WebAssembly.instantiate(module, imports);
  instance.exports._initialize();
  return instance.exports;
}

function decoded(core, pointer, size) {
  return new TextDecoder().decode(new Uint8Array(core.memory.buffer, pointer, size));
}

// All the spectra in the format of that name, as quor-spectrum writes them.
function formattedOf(core, result, format) {
  return withTexts(core, [format], (args) => decoded(core, core.quor_formatted(result, ...args),
    core.quor_formatted_size(result, ...args)));
}

function textOf(core, result, part, index = 0) {
  const pointer = core.quor_text(result, part, index);
  const size = core.quor_text_size(result, part, index);
  return new TextDecoder().decode(new Uint8Array(core.memory.buffer, pointer, size));
}

// Copies each text into the module's memory, calls `use` with the pointer
// and size of each, and frees them.
function withTexts(core, texts, use) {
  const encoded = texts.map((text) => new TextEncoder().encode(text));
  const pointers = encoded.map((bytes) => core.quor_alloc(bytes.length));
  try {
    if (pointers.includes(0)) throw new Error('the module is out of memory');
    const args = [];
    encoded.forEach((bytes, i) => {
      new Uint8Array(core.memory.buffer, pointers[i], bytes.length).set(bytes);
      args.push(pointers[i], bytes.length);
    });
    return use(args);
  } finally {
    pointers.forEach((pointer) => core.quor_free(pointer));
  }
}

// `source` is the module's bytes or a compiled module. The calculator takes
// { units: 1 (English) or 2 (metric), acceleration, velocity, displacement,
// damping, form, ductility, construction, narrowWidth } as typed (form:
// tripartite, acceleration, displacement or adrs; ductility: empty, or
// factors comma-separated; construction: newmark-hall, the default, or
// velocity-factor; narrowWidth: the plot's width on a narrow screen, 0 or
// left out for the figure's own; files: false for the result shown alone,
// its files, csv and JSON empty) and returns { status, reason, field,
// period1, period2, svg, csv, json, keyValues, spectra: [{ label, file }] },
// field naming the input the reason is about and keyValues each damping
// ratio's factors, plateaus and corners (src/page_module/key_values.h).
// The calculator's metricPerEnglish gives, for acceleration, velocity and
// displacement, the core's factor from a value typed in English units to
// the same value in metric ones.
export async function loadCalculator(source) {
  const core = await instantiate(source);
  const calculate = (input) => {
    const texts = [input.acceleration, input.velocity, input.displacement, input.damping, input.form ?? 'tripartite',
      input.ductility ?? '', input.construction ?? 'newmark-hall'];
    const result = withTexts(core, texts, (args) => core.quor_compute(input.units, ...args, input.narrowWidth ?? 0,
      input.files === false ? 0 : 1));
    if (result === 0) throw new Error('the module is out of memory');
    try {
      const spectra = [];
      for (let i = 0; i < core.quor_spectrum_count(result); i++) {
        spectra.push({ label: textOf(core, result, Part.label, i), file: textOf(core, result, Part.file, i) });
      }
      return {
        status: core.quor_status(result),
        reason: textOf(core, result, Part.reason),
        field: textOf(core, result, Part.field),
        period1: textOf(core, result, Part.period1),
        period2: textOf(core, result, Part.period2),
        svg: textOf(core, result, Part.svg),
        csv: formattedOf(core, result, 'csv'),
        json: formattedOf(core, result, 'json'),
        keyValues: JSON.parse(textOf(core, result, Part.keyValues) || '[]'),
        spectra,
      };
    } finally {
      core.quor_release(result);
    }
  };
  // A record file's spectra beside the design spectrum of its peaks, from
  // { units, name, bytes (a Uint8Array of the whole file), damping,
  // construction, form, recordUnit, step, narrowWidth }: { status, reason,
  // field, svg, csv, json }.
  calculate.record = (input) => {
    const texts = [input.name, '', input.damping, input.construction ?? 'newmark-hall', input.form ?? 'tripartite',
      input.recordUnit ?? 'g', input.step ?? ''];
    const result = withTexts(core, texts, (args) => {
      // The file's bytes go in as they are, not as text.
      const pointer = core.quor_alloc(input.bytes.length);
      if (pointer === 0) throw new Error('the module is out of memory');
      try {
        new Uint8Array(core.memory.buffer, pointer, input.bytes.length).set(input.bytes);
        args.splice(2, 2, pointer, input.bytes.length);
        return core.quor_record(input.units, ...args, input.narrowWidth ?? 0);
      } finally {
        core.quor_free(pointer);
      }
    });
    if (result === 0) throw new Error('the module is out of memory');
    try {
      return {
        status: core.quor_status(result),
        reason: textOf(core, result, Part.reason),
        field: textOf(core, result, Part.field),
        svg: textOf(core, result, Part.svg),
        csv: formattedOf(core, result, 'csv'),
        json: formattedOf(core, result, 'json'),
      };
    } finally {
      core.quor_release(result);
    }
  };
  calculate.metricPerEnglish = Object.fromEntries(Object.entries(Quantity)
    .map(([name, quantity]) => [name, core.quor_metric_per_english(quantity)]));
  return calculate;
}
