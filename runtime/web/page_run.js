// The run of a program in its page: when the program stops, the page's body carries the exit
// code as data-exit-code and the page's Module.pageEnded(code) is told it. (A wait for a key
// leaves main for a while; only the real end of the run, with EXIT_RUNTIME, calls onExit.)
Module['onExit'] = function(code) {
  document.body.dataset.exitCode = code;
  Module['pageEnded'](code);
};
// The stop leaves the program by throwing; after a wait for a key that throw ends up in a
// promise, where it is the end of the run and no error.
window.addEventListener('unhandledrejection', function(event) {
  if (event.reason && event.reason.name === 'ExitStatus') event.preventDefault();
});
