// The run of a program in its page: the page's Module.pageEnded(code) is told the exit code
// when the program stops, and the page's body carries it as data-exit-code.
Module['quit'] = function(code, toThrow) {
  document.body.dataset.exitCode = code;
  Module['pageEnded'](code);
  throw toThrow;
};
// The stop leaves the program by throwing; after a wait for a key that throw ends up in a
// promise, where it is the end of the run and no error.
window.addEventListener('unhandledrejection', function(event) {
  if (event.reason && event.reason.name === 'ExitStatus') event.preventDefault();
});
