// The channel player of the local channel pages. The page asks the program,
// through the vidmo-source: scheme, what it plays; HLS goes to hls.js, DASH to
// dash.js (both installed beside this file at build time), anything else to
// the page's own media element. Every request of a stream goes through the
// scheme, so servers that send no CORS headers work too, and each carries the
// entry's user agent and referrer.
//
// What the page shows is in Russian. Its state is in window.vidmoPlayer and
// in the body's data-state: none, refused, loading, playing, retrying, stopped.
(function () {
  'use strict';

  var SCHEME = 'vidmo-source:';
  var here = document.currentScript ? document.currentScript.src : '';
  var base = here.slice(0, here.lastIndexOf('/') + 1);

  var TEXT = {
    loading: 'Загрузка канала…',
    network: 'Нет связи с сервером канала. Повтор через %s с.',
    stalled: 'Поток остановился. Повтор через %s с.',
    notFound: 'Поток канала не найден на сервере (ошибка 404). Воспроизведение остановлено.',
    http: 'Сервер канала ответил ошибкой %s. Воспроизведение остановлено.',
    unplayable: 'Формат потока не поддерживается. Воспроизведение остановлено.',
    refused: 'Адрес источника отклонён: канал можно смотреть только по адресу http или https.'
  };
  var STALL_SECONDS = 8;
  var MAX_DELAY = 30;

  var video = document.getElementById('picture');
  var stage = document.getElementById('stage');
  var status = document.getElementById('status');
  var placeholder = document.getElementById('placeholder');
  // log: the last few things that went wrong, for whoever looks into a failure.
  var state = window.vidmoPlayer = { state: 'none', message: '', retries: 0, log: [] };

  function note(what) {
    state.log.push(what);
    if (state.log.length > 20)
      state.log.shift();
  }

  var source = null;    // what the program said the page plays
  var engine = null;    // the running player: { stop() }
  var delay = 0;        // the next retry's wait in seconds
  var retryTimer = null;
  var stillFor = 0;
  var recovered = false;

  function setState(name, message) {
    state.state = name;
    state.message = message || '';
    document.body.dataset.state = name;
    status.textContent = state.message;
    status.hidden = !state.message;
  }

  function getJson(url, done, failed) {
    var xhr = new XMLHttpRequest();
    xhr.open('GET', url, true);
    xhr.responseType = 'json';
    xhr.onload = function () {
      if (xhr.response) done(xhr.response); else failed();
    };
    xhr.onerror = failed;
    xhr.send();
  }

  // An absolute address of the stream, as a manifest may name it, goes
  // through the scheme; one already on it (relative ones resolve there) stays.
  function proxied(url) {
    var m = /^(https?):\/\/([^\/?#]*)(.*)$/i.exec(url);
    if (!m)
      return url;
    var rest = m[3] || '/';
    if (rest.charAt(0) !== '/')
      rest = '/' + rest;
    return SCHEME + '//' + source.token + '/' + m[1].toLowerCase() + '/' + m[2] + rest;
  }

  function loadScript(name, done) {
    var script = document.createElement('script');
    script.src = base + name;
    script.onload = done;
    script.onerror = function () { stop(TEXT.unplayable); };
    document.head.appendChild(script);
  }

  function halt() {
    if (retryTimer) {
      clearInterval(retryTimer);
      retryTimer = null;
    }
    if (engine) {
      var e = engine;
      engine = null;
      try { e.stop(); } catch (err) { /* already gone */ }
    }
  }

  function stop(message) {
    halt();
    setState('stopped', message);
  }

  // Tries again after a wait that doubles up to half a minute.
  function retry(message) {
    halt();
    delay = delay ? Math.min(delay * 2, MAX_DELAY) : 2;
    state.retries += 1;
    var left = delay;
    setState('retrying', message.replace('%s', left));
    retryTimer = setInterval(function () {
      left -= 1;
      if (left > 0) {
        setState('retrying', message.replace('%s', left));
        return;
      }
      clearInterval(retryTimer);
      retryTimer = null;
      start();
    }, 1000);
  }

  // A player gave up: what the server said decides between waiting and stopping.
  // media: the error came from decoding; timedOut: the player gave up waiting.
  function failed(which, media, timedOut) {
    if (engine !== which)
      return;
    getJson(SCHEME + '//page/status?t=' + encodeURIComponent(source.token),
      function (answer) {
        if (engine !== which)
          return;
        var failure = answer.failure;
        if (failure === 404 || failure === 410)
          stop(TEXT.notFound);
        else if (failure >= 400 && failure < 500)
          stop(TEXT.http.replace('%s', failure));
        else if (failure !== 0 || timedOut)
          retry(TEXT.network); // no answer, or a server error that may pass
        else if (media && which.recover && !recovered) {
          recovered = true;
          which.recover();
        } else
          stop(TEXT.unplayable);
      },
      function () { if (engine === which) retry(TEXT.network); });
  }

  function startHls() {
    if (!window.Hls)
      return loadScript('hls.min.js', startHls);
    if (!window.Hls.isSupported())
      return stop(TEXT.unplayable);
    var Hls = window.Hls;
    var hls = new Hls({
      xhrSetup: function (xhr, url) { xhr.open('GET', proxied(url), true); },
      // Our own retries, with back-off, take over soon.
      manifestLoadingMaxRetry: 1,
      levelLoadingMaxRetry: 2,
      fragLoadingMaxRetry: 2,
      maxBufferLength: 20
    });
    var mine = { stop: function () { hls.destroy(); },
                 recover: function () { hls.recoverMediaError(); } };
    engine = mine;
    hls.on(Hls.Events.ERROR, function (event, data) {
      note('hls ' + data.details + (data.fatal ? ' (fatal)' : ''));
      if (data.fatal)
        failed(mine, data.type === Hls.ErrorTypes.MEDIA_ERROR, /TimeOut$/.test(data.details));
    });
    hls.loadSource(source.url);
    hls.attachMedia(video);
  }

  function startDash() {
    if (!window.dashjs)
      return loadScript('dash.mediaplayer.min.js', startDash);
    var dashjs = window.dashjs;
    var player = dashjs.MediaPlayer().create();
    player.extend('RequestModifier', function () {
      return {
        modifyRequestHeader: function (xhr) { return xhr; },
        modifyRequestURL: proxied
      };
    }, true);
    player.updateSettings({
      debug: { logLevel: dashjs.Debug.LOG_LEVEL_NONE },
      streaming: { retryAttempts: { MPD: 1, MediaSegment: 2, InitializationSegment: 2 } }
    });
    var mine = { stop: function () { player.reset(); } };
    engine = mine;
    player.on(dashjs.MediaPlayer.events.ERROR, function (e) {
      note('dash ' + (e.error ? e.error.code + ' ' + e.error.message : e.type));
      failed(mine, false);
    });
    player.initialize(video, source.url, true);
  }

  function startMedia() {
    var mine = { stop: function () { video.removeAttribute('src'); video.load(); } };
    engine = mine;
    video.onerror = function () {
      note('media ' + (video.error ? video.error.code + ' ' + video.error.message : ''));
      failed(mine, false);
    };
    // A live stream that ends was cut off: the server's answer says which.
    video.onended = function () {
      getJson(SCHEME + '//page/status?t=' + encodeURIComponent(source.token), function (a) {
        if (engine === mine && a.failure !== 0)
          retry(TEXT.network);
      }, function () {});
    };
    video.src = source.url;
    var playing = video.play();
    if (playing && playing.catch)
      playing.catch(function () { /* reported through onerror */ });
  }

  function start() {
    halt();
    stillFor = 0;
    recovered = false;
    video.onerror = null;
    video.onended = null;
    setState('loading', TEXT.loading);
    if (source.kind === 'hls')
      startHls();
    else if (source.kind === 'dash')
      startDash();
    else
      startMedia();
  }

  // Progress clears the back-off. A stream that should play but has had no
  // data to show for a while has stalled: small seeks a player makes to get
  // past a gap do not count as playing.
  video.addEventListener('timeupdate', function () {
    if (!engine || video.currentTime <= 0)
      return;
    if (state.state === 'loading' || state.state === 'retrying') {
      setState('playing', '');
      delay = 0;
    }
  });
  setInterval(function () {
    var starved = engine && state.state === 'playing' && !video.paused && !video.ended
                  && video.readyState < video.HAVE_FUTURE_DATA;
    stillFor = starved ? stillFor + 1 : 0;
    if (stillFor >= STALL_SECONDS) {
      note('stalled at ' + video.currentTime);
      retry(TEXT.stalled);
    }
  }, 1000);

  function toggleFullScreen() {
    var asked = document.fullscreenElement ? document.exitFullscreen()
                                           : stage.requestFullscreen();
    if (asked && asked.catch)
      asked.catch(function (e) { note('full screen: ' + e.message); });
  }
  video.addEventListener('dblclick', toggleFullScreen);
  document.getElementById('fullscreen').addEventListener('click', toggleFullScreen);
  document.addEventListener('keydown', function (e) {
    if (e.key === 'Escape' && document.fullscreenElement)
      document.exitFullscreen();
  });

  function show(info) {
    if (info.state === 'none')
      return; // the placeholder stays
    placeholder.hidden = true;
    var frame = document.getElementById('player');
    if (frame)
      frame.remove();
    if (info.state !== 'ok')
      return setState('refused', TEXT.refused);
    source = info;
    stage.hidden = false;
    start();
  }

  setState('none', '');
  getJson(SCHEME + '//page/info?u=' + encodeURIComponent(location.href), show,
          function () { /* no program behind the page: the placeholder stays */ });
})();
