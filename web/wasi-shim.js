// The WASI calls the page answers for a module built for wasm32-wasi. The
// C library's streams bring in fd_write, fd_seek and fd_close, which the
// core never uses on the page: text written to standard output or error
// goes to the console, and the page has no files to seek in or close. An
// exit, where a module imports it, stops the call that made it. Any other
// import is refused when the module is loaded, so that a new call the
// module comes to need is answered on purpose, not left to fail unseen.
const ERRNO_SUCCESS = 0;
const ERRNO_BADF = 8;
const ERRNO_NOSYS = 52;
const WASI_MODULE = 'wasi_snapshot_preview1';

function fdWrite(memory, log) {
  return (fd, iovs, iovsCount, writtenPointer) => {
    if (fd !== 1 && fd !== 2) return ERRNO_BADF;
    const view = new DataView(memory().buffer);
    let text = '';
    let written = 0;
    for (let i = 0; i < iovsCount; i++) {
      const base = view.getUint32(iovs + 8 * i, true);
      const length = view.getUint32(iovs + 8 * i + 4, true);
      text += new TextDecoder().decode(new Uint8Array(memory().buffer, base, length));
      written += length;
    }
    log(text);
    view.setUint32(writtenPointer, written, true);
    return ERRNO_SUCCESS;
  };
}

// Each call the page answers, made for one module's memory and log.
const knownCalls = {
  fd_write: fdWrite,
  fd_seek: () => () => ERRNO_NOSYS,
  fd_close: () => () => ERRNO_NOSYS,
  proc_exit: () => (status) => {
    throw new Error(`the module exited with status ${status}`);
  },
};

// The import object for `module`, with the calls it imports and no others;
// `memory` returns the instance's memory once it exists. Throws for an
// import the page does not answer.
export function wasiImports(module, memory, log = (text) => console.log(text)) {
  const calls = {};
  for (const entry of WebAssembly.Module.imports(module)) {
    const known = entry.module === WASI_MODULE && entry.kind === 'function' && Object.hasOwn(knownCalls, entry.name);
    if (!known) {
      throw new Error(`the module imports ${entry.module}.${entry.name} (${entry.kind}), which the page does not provide`);
    }
    calls[entry.name] = knownCalls[entry.name](memory, log);
  }
  return { [WASI_MODULE]: calls };
}
