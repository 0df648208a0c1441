// The return address that a frame of the engine's stack trace names, for
// __builtin_return_address: V8 and SpiderMonkey name its offset in the module
// ("wasm-function[N]:0x1a2b"), or in the function ("wasm-function[N]:123"); JavaScriptCore
// names only the function ("<?>:wasm-function[N]"), so there it is the address after the
// function's first byte, and a runtime error names that byte. 0 where a frame names no place
// in the module.
mergeInto(LibraryManager.library, {
  $convertFrameToPC: function(frame) {
    var match = /\bwasm-function\[(\d+)\](?::(0x[0-9a-f]+|\d+))?/.exec(frame);
    if (!match) return 0;
    if (match[2] && match[2].startsWith('0x')) return Number(match[2]);
    // The functions' places are read from the bytes instantiated, which a page's fetch of its
    // own module gives as an ArrayBuffer the reader cannot index: then they are read anew.
    if (!wasmOffsetConverter.func_starts.length) {
      var bytes = getBinary(wasmBinaryFile);
      wasmOffsetConverter = new WasmOffsetConverter(bytes, new WebAssembly.Module(bytes));
    }
    return wasmOffsetConverter.convert(Number(match[1]), match[2] ? Number(match[2]) : 1);
  },
});
