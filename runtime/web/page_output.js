// Standard output and error of a program in a page: every byte written is handed to the
// page's Module.pageOutput(fd, bytes) at once and unchanged (no line buffering, no
// decoding), and neither is a terminal, so a program writes the bytes it writes to a file.
mergeInto(LibraryManager.library, {
  fd_write: function(fd, iov, iovcnt, pnum) {
    var num = 0;
    for (var i = 0; i < iovcnt; i++) {
      var ptr = HEAP32[(iov + 8 * i) >> 2];
      var len = HEAP32[(iov + 8 * i + 4) >> 2];
      Module['pageOutput'](fd, HEAPU8.slice(ptr, ptr + len));
      num += len;
    }
    HEAP32[pnum >> 2] = num;
    return 0;
  },
  // The page's files are neither terminals nor character devices.
  fd_fdstat_get: function(fd, pbuf) {
    if (fd > 2) return {{{ cDefine('EBADF') }}};
    HEAP8[pbuf] = 0;  // WASI's unknown file type
    return 0;
  },
});
