// Runs before the game's main(): where the content and the saves live.
Module.preRun = Module.preRun || [];
Module.preRun.push(function() {
  ENV.PATROLSHIFT_CONTENT = '/content';
  ENV.XDG_DATA_HOME = '/data';
});
