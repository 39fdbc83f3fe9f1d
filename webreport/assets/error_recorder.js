(function () {
  var root = document.documentElement;
  function note(text) { root.setAttribute('data-errors', (root.getAttribute('data-errors') || '') + text + '\n'); }
  window.addEventListener('error', function (event) { note(String(event.message || event.type)); });
  window.addEventListener('unhandledrejection', function (event) { note(String(event.reason)); });
})();
