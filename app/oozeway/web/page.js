// Runs inside the game's module before main (emcc --pre-js): the saved data on IndexedDB, the music
// after the first load, and the browser's back gesture as the game's back key.

// The data folder /data lives on IndexedDB (IDBFS). It is loaded before main runs, and written back after
// every durable write (the game calls Module.oozewaySync) and whenever the page is hidden, so a reload or
// a closed tab keeps what was saved. One copy runs at a time; a request during one runs another after it.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir("/data");
  FS.mount(IDBFS, {}, "/data");
  addRunDependency("oozeway-data");
  FS.syncfs(true, function (error) {
    if (error) console.warn("oozeway: the saved data could not be loaded: " + error);
    removeRunDependency("oozeway-data");
  });
});

// The music tracks come after the first load, in a package of their own (see app/oozeway/CMakeLists.txt).
Module.postRun = Module.postRun || [];
Module.postRun.push(function () {
  var music = document.createElement("script");
  music.src = "oozeway-music.js";
  document.body.appendChild(music);
});

(function () {
  var syncing = false;
  var again = false;
  Module.oozewaySync = function () {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) console.warn("oozeway: the saved data could not be written: " + error);
      if (again) {
        again = false;
        Module.oozewaySync();
      }
    });
  };
  Module.oozewaySyncPending = function () {
    return syncing || again;
  };
  document.addEventListener("visibilitychange", function () {
    if (document.visibilityState === "hidden") Module.oozewaySync();
  });
  window.addEventListener("pagehide", function () {
    Module.oozewaySync();
  });

  // Sound: browsers start the audio context suspended until the player acts on the page. SDL resumes it
  // on touchstart, which browsers do not count as such an act (the touch's end is), so a phone would stay
  // silent: the context is resumed on the events that do count, until it runs.
  var unlockEvents = ["touchend", "pointerup", "click", "keydown"];
  function unlockAudio() {
    var context = Module.SDL2 && Module.SDL2.audioContext;
    if (!context) return;
    if (context.state === "suspended") context.resume();
    if (context.state === "running") {
      unlockEvents.forEach(function (name) {
        document.removeEventListener(name, unlockAudio, true);
      });
    }
  }
  unlockEvents.forEach(function (name) {
    document.addEventListener(name, unlockAudio, true);
  });

  // Back: the page keeps one history entry of its own, so the back gesture lands here instead of leaving;
  // the game gets it as the back key and the entry is put back for the next one.
  history.replaceState({ oozeway: "base" }, "");
  history.pushState({ oozeway: "game" }, "");
  window.addEventListener("popstate", function () {
    if (Module.calledRun) Module._oozeway_back();
    history.pushState({ oozeway: "game" }, "");
  });
})();
