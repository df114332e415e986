// The page's side of the game, run before main(): where content and saves live, saves that
// outlive the tab, audio that starts on the first touch, and a capped pixel ratio.
Module.preRun = Module.preRun || [];

// The game reads its content from the preloaded /content and saves under /data/patrolshift.
Module.preRun.push(function() {
  ENV.PATROLSHIFT_CONTENT = '/content';
  ENV.XDG_DATA_HOME = '/data';
});

// Under Node (the headless runs): a run that never reached main() (say, the content package
// was not found: it is looked for in the current folder) must not exit 0.
if (typeof process === 'object' && typeof process.on === 'function' && typeof window !== 'object') {
  process.on('exit', function(code) {
    if (code === 0 && !Module.calledRun) {
      console.error('patrolshift: the game did not start (is patrolshift.data in this folder?)');
      process.exitCode = 1;
    }
  });
}

if (typeof window === 'object' && typeof indexedDB !== 'undefined') {
  (function() {
    var root = '/data';
    var journalPrefix = 'patrolshift:file:';
    var syncing = false;
    var again = false;
    var loading = true;  // files written while the saves are read back are not changes

    function under(path) {
      return typeof path === 'string' && path.indexOf(root + '/') === 0;
    }

    // Every finished write is also kept, synchronously, in localStorage: IndexedDB is written
    // asynchronously, and a tab closed in between would otherwise lose a save the game had
    // already reported. The journal wins over IndexedDB when the page starts.
    function journal(path) {
      try {
        var bytes = FS.readFile(path);
        if (bytes.length > 256 * 1024) return;
        var text = '';
        for (var i = 0; i < bytes.length; i += 0x8000)
          text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        localStorage.setItem(journalPrefix + path, btoa(text));
      } catch (e) {
        console.warn('patrolshift: cannot keep ' + path + ' in localStorage', e);
      }
    }

    function forget(path) {
      try {
        localStorage.removeItem(journalPrefix + path);
      } catch (e) {
      }
    }

    function restoreJournal() {
      for (var i = 0; i < localStorage.length; ++i) {
        var key = localStorage.key(i);
        if (key.indexOf(journalPrefix) !== 0) continue;
        var path = key.substring(journalPrefix.length);
        if (!under(path)) continue;
        var text = atob(localStorage.getItem(key));
        var bytes = new Uint8Array(text.length);
        for (var j = 0; j < text.length; ++j) bytes[j] = text.charCodeAt(j);
        FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
        FS.writeFile(path, bytes);
      }
    }

    // One IndexedDB sync at a time; changes made during one get another.
    function store() {
      if (syncing) {
        again = true;
        return;
      }
      syncing = true;
      FS.syncfs(false, function(err) {
        syncing = false;
        if (err) console.warn('patrolshift: saving to IndexedDB failed: ' + (err.message || err.name || err.errno || err));
        else Module.savesStored = (Module.savesStored || 0) + 1;
        if (again) {
          again = false;
          store();
        }
      });
    }

    // After the game's call that changed the file has run to its end (a save writes a temporary
    // file and renames it: a sync between the two would miss the file it listed).
    var pending = false;
    function storeSoon() {
      if (pending) return;
      pending = true;
      setTimeout(function() {
        pending = false;
        store();
      }, 0);
    }

    function changed(path) {
      if (loading) return;
      journal(path);
      storeSoon();
    }

    Module.preRun.unshift(function() {
      FS.mkdir(root);
      FS.mount(IDBFS, {}, root);
      var close = FS.close;
      FS.close = function(stream) {
        var path = stream.path;
        var wrote = (stream.flags & 3) !== 0;  // O_WRONLY or O_RDWR
        close.apply(FS, arguments);
        if (wrote && under(path)) changed(path);
      };
      var rename = FS.rename;
      FS.rename = function(from, to) {
        rename.apply(FS, arguments);
        if (loading) return;
        if (under(from)) forget(from);
        if (under(to)) changed(to);
      };
      var unlink = FS.unlink;
      FS.unlink = function(path) {
        unlink.apply(FS, arguments);
        if (under(path) && !loading) {
          forget(path);
          storeSoon();
        }
      };
      addRunDependency('saved progress');
      FS.syncfs(true, function(err) {
        if (err) console.warn('patrolshift: reading saves from IndexedDB failed', err);
        restoreJournal();
        loading = false;
        store();  // what the journal had that IndexedDB missed
        removeRunDependency('saved progress');
      });
      document.addEventListener('visibilitychange', function() {
        if (document.visibilityState === 'hidden') store();
      });
    });
  })();

  // Browsers start audio only from a touch, click or key: resume SDL's audio context on the
  // first one (and on later ones, should the browser have suspended it again).
  (function() {
    function unlock() {
      var sdl = Module.SDL2;
      if (sdl && sdl.audioContext && sdl.audioContext.state !== 'running') sdl.audioContext.resume();
    }
    ['pointerdown', 'touchend', 'keydown'].forEach(function(name) {
      window.addEventListener(name, unlock, {capture: true, passive: true});
    });
  })();

  // Phones report 3 or more device pixels a CSS pixel; drawing every one costs frame rate for
  // little gain. The window sizes its drawable from this value.
  (function() {
    var cap = Module.pixelRatioCap || 1.5;
    var real = Object.getOwnPropertyDescriptor(Window.prototype, 'devicePixelRatio') ||
        Object.getOwnPropertyDescriptor(window, 'devicePixelRatio');
    var read = real && real.get ? function() { return real.get.call(window); } : function() {
      return 1;
    };
    Module.devicePixelRatio = read();
    Object.defineProperty(window, 'devicePixelRatio', {
      configurable: true,
      get: function() { return Math.min(read(), cap); }
    });
  })();
}
