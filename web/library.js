// JS functions the wasm calls in the page. engine_page_init also pulls in what SDL2's audio
// code uses from emscripten's library (its EM_ASM blocks name them, which the linker cannot see).
mergeInto(LibraryManager.library, {
  engine_page_init__deps: ['$autoResumeAudioContext', '$dynCall'],
  engine_page_init: function (loop) {
    Module['engineLoop'] = loop;
  },
});
