// The WASI calls a module built for wasm32-wasi imports. The page has no
// files, clock or environment, so each call but two reports ENOSYS: text
// written to standard output or error goes to the console, and an exit
// stops the call that made it. The C library's streams bring in fd_write,
// fd_seek and fd_close; the core never uses them on the page.
const ERRNO_SUCCESS = 0;
const ERRNO_BADF = 8;
const ERRNO_NOSYS = 52;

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

// The import object for `module`; `memory` returns the instance's memory
// once it exists.
export function wasiImports(module, memory, log = (text) => console.log(text)) {
  const calls = {};
  for (const entry of WebAssembly.Module.imports(module)) {
    if (entry.module !== 'wasi_snapshot_preview1' || entry.kind !== 'function') {
      throw new Error(`the module imports ${entry.module}.${entry.name}, which the page does not provide`);
    }
    calls[entry.name] = () => ERRNO_NOSYS;
  }
  if ('fd_write' in calls) calls.fd_write = fdWrite(memory, log);
  if ('proc_exit' in calls) {
    calls.proc_exit = (status) => {
      throw new Error(`the module exited with status ${status}`);
    };
  }
  return { wasi_snapshot_preview1: calls };
}
