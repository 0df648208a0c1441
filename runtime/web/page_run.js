// The run of a program in its page: when the program stops, the page's body carries the exit
// code as data-exit-code and the page's Module.pageEnded(code) is told it. (A wait for a key
// leaves main for a while; only the real end of the run, with EXIT_RUNTIME, calls onExit.)
Module['onExit'] = function(code) {
  document.body.dataset.exitCode = code;
  Module['pageEnded'](code);
};
// The stop leaves the program by throwing its exit status, which reaches the page as an
// uncaught exception or, after a wait for a key, as a rejected promise: the end of the run,
// and no error.
function isExitStatus(thrown) {
  return thrown && thrown.name === 'ExitStatus';
}
window.addEventListener('error', function(event) {
  if (isExitStatus(event.error)) event.preventDefault();
});
window.addEventListener('unhandledrejection', function(event) {
  if (isExitStatus(event.reason)) event.preventDefault();
});
