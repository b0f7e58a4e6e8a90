// The agent page script: injected at document creation into the main frame of tabs that agents
// may use, after the page channel's shim. It streams the page's console, errors and requests to
// the window, tells it when the person touches the page, and defines window.__korvo, through
// which the window runs page operations and shows the agent's pointer.
(function () {
  'use strict';
  if (window.__korvo || !window.ipc) return;

  // Taken before any page script runs, so a page that replaces them cannot bend our answers.
  var ipc = window.ipc;
  var stringify = JSON.stringify.bind(JSON);
  var parse = JSON.parse.bind(JSON);
  var now = Date.now.bind(Date);
  var clock = performance.now.bind(performance);
  var setTimer = window.setTimeout.bind(window);
  var clearTimer = window.clearTimeout.bind(window);
  var setPoll = window.setInterval.bind(window);
  var clearPoll = window.clearInterval.bind(window);
  var valueSetters = [HTMLInputElement, HTMLTextAreaElement, HTMLSelectElement].map(function (type) {
    return { type: type, set: Object.getOwnPropertyDescriptor(type.prototype, 'value').set };
  });

  function send(message) {
    var text;
    try { text = stringify(message); } catch (e) { return; }
    if (typeof text === 'string') ipc.postMessage(text);
  }

  // Cuts count UTF-16 code units.
  function clip(text, cap) {
    text = String(text);
    return text.length > cap ? text.slice(0, cap) + '\u2026' : text;
  }

  function errorText(error) {
    if (error && typeof error === 'object' && 'message' in error) return String(error.message);
    return String(error);
  }

  // The person: trusted presses only, at most one post a second.
  var lastTouch = -Infinity;
  function touched(event) {
    if (!event.isTrusted) return;
    var at = now();
    if (at - lastTouch < 1000) return;
    lastTouch = at;
    send({ t: 'user' });
  }
  window.addEventListener('pointerdown', touched, true);
  window.addEventListener('keydown', touched, true);

  // Console.
  function shown(value) {
    if (typeof value === 'string') return value;
    if (value instanceof Error) return String(value.stack || value);
    try {
      var json = stringify(value);
      if (json !== undefined) return json;
    } catch (e) { /* circular or hostile: its string form */ }
    try { return String(value); } catch (e) { return ''; }
  }
  function log(level, values) {
    var parts = [];
    for (var i = 0; i < values.length; i++) parts.push(shown(values[i]));
    send({ t: 'log', level: level, at: now(), text: clip(parts.join(' '), 2000) });
  }
  ['log', 'info', 'warn', 'error', 'debug'].forEach(function (level) {
    var own = console[level];
    console[level] = function () {
      log(level, arguments);
      if (typeof own === 'function') return own.apply(console, arguments);
    };
  });

  window.addEventListener('error', function (event) {
    if (!(event instanceof ErrorEvent)) return;
    log('error', [event.message + ' (' + event.filename + ':' + event.lineno + ':' + event.colno + ')']);
  });
  window.addEventListener('unhandledrejection', function (event) {
    log('error', ['Unhandled rejection: ' + shown(event.reason)]);
  });

  // Requests.
  function absolute(address) {
    try { return new URL(String(address), location.href).href; } catch (e) { return String(address); }
  }
  function request(entry) {
    var message = { t: 'net', at: now() };
    for (var key in entry) message[key] = entry[key];
    message.url = clip(message.url, 1000);
    send(message);
  }

  var ownFetch = window.fetch;
  if (typeof ownFetch === 'function') {
    window.fetch = function (input, init) {
      var isRequest = typeof Request === 'function' && input instanceof Request;
      var method = String((init && init.method) || (isRequest && input.method) || 'GET').toUpperCase();
      var url = absolute(isRequest ? input.url : input);
      var start = clock();
      function failed(error) {
        request({ kind: 'fetch', method: method, url: url, status: null,
                  ms: Math.round(clock() - start), error: clip(String(error), 200) });
        throw error;
      }
      var pending;
      try { pending = ownFetch.apply(this, arguments); } catch (e) { failed(e); }
      return pending.then(function (response) {
        var entry = { kind: 'fetch', method: method, url: url, status: response.status,
                      ms: Math.round(clock() - start) };
        var type = response.headers.get('content-type');
        if (type !== null) entry.type = type;
        request(entry);
        return response;
      }, failed);
    };
  }

  var Xhr = window.XMLHttpRequest;
  if (typeof Xhr === 'function') {
    var xhrOpen = Xhr.prototype.open, xhrSend = Xhr.prototype.send;
    var opened = new WeakMap();
    Xhr.prototype.open = function (method, url) {
      opened.set(this, { method: String(method).toUpperCase(), url: absolute(url) });
      return xhrOpen.apply(this, arguments);
    };
    Xhr.prototype.send = function () {
      var xhr = this, what = opened.get(this), start = clock();
      if (what) {
        xhr.addEventListener('loadend', function () {
          var entry = { kind: 'xhr', method: what.method, url: what.url, status: xhr.status || null,
                        ms: Math.round(clock() - start) };
          if (!xhr.status) entry.error = 'failed';
          request(entry);
        });
      }
      return xhrSend.apply(this, arguments);
    };
  }

  var documentReported = false;
  function resourceEntry(entry) {
    var initiator = entry.initiatorType;
    if (initiator === 'fetch' || initiator === 'xmlhttprequest') return;
    if (entry.entryType === 'navigation') {
      // The buffered read can hand over the document's entry before its load ends, and again
      // once it has: only the finished one counts.
      if (documentReported || !(entry.loadEventEnd > 0)) return;
      documentReported = true;
    }
    var status = entry.responseStatus;
    var record = { kind: entry.entryType === 'navigation' ? 'document' : (initiator || 'resource'),
                   method: 'GET', url: entry.name,
                   status: typeof status === 'number' && status > 0 ? status : null,
                   ms: Math.round(entry.duration) };
    if (entry.transferSize) record.size = entry.transferSize;
    request(record);
  }
  if (typeof PerformanceObserver === 'function') {
    var offered = PerformanceObserver.supportedEntryTypes || [];
    ['navigation', 'resource'].forEach(function (type) {
      if (offered.indexOf(type) < 0) return;
      try {
        new PerformanceObserver(function (list) { list.getEntries().forEach(resourceEntry); })
          .observe({ type: type, buffered: true });
      } catch (e) { /* not offered after all */ }
    });
  }

  // Elements: visibility, descriptions, the snapshot's numbers.
  var numbered = [];

  function visible(el) {
    var box = el.getBoundingClientRect();
    if (box.width === 0 || box.height === 0) return false;
    var style = getComputedStyle(el);
    return style.visibility !== 'hidden' && style.display !== 'none';
  }
  function collapse(text) { return String(text || '').replace(/\s+/g, ' ').trim(); }
  function tagOf(el) { return el.tagName.toUpperCase(); }
  function isButton(el) {
    var tag = tagOf(el);
    if (tag === 'BUTTON') return true;
    return tag === 'INPUT' && /^(button|submit|reset|image)$/i.test(el.type);
  }

  function describe(el) {
    var tag = tagOf(el);
    var head = tag === 'INPUT' && el.hasAttribute('type')
      ? 'input[' + el.getAttribute('type') + ']' : tag.toLowerCase();
    var id = el.getAttribute('id');
    if (id) head += '#' + id;
    var parts = [head];
    if (tag === 'A' && el.hasAttribute('href')) parts.push('href=' + clip(el.getAttribute('href'), 80));
    ['name', 'placeholder', 'role'].forEach(function (name) {
      var value = el.getAttribute(name);
      if (value) parts.push(name + '=' + clip(value, 40));
    });
    var value = el.value;
    if (typeof value === 'string' && value !== '' && !isButton(el) &&
        !(tag === 'INPUT' && String(el.type).toLowerCase() === 'password')) {
      parts.push('value=' + stringify(clip(value, 60)));
    }
    if (el.checked === true) parts.push('checked');
    if (el.disabled === true) parts.push('disabled');
    var label = collapse(el.getAttribute('aria-label'));
    if (!label && tag !== 'INPUT' && tag !== 'TEXTAREA') label = collapse(el.innerText);
    if (!label) label = collapse(el.getAttribute('title'));
    if (!label) label = collapse(el.getAttribute('alt'));
    if (label) parts.push(stringify(clip(label, 80)));
    return parts.join(' ');
  }

  var skipped = { SCRIPT: 1, STYLE: 1, NOSCRIPT: 1, TEMPLATE: 1, SVG: 1, HEAD: 1 };
  var controlRoles = { button: 1, link: 1, checkbox: 1, tab: 1, menuitem: 1, 'switch': 1 };
  function isControl(el) {
    var tag = tagOf(el);
    if (tag === 'A') return el.hasAttribute('href');
    if (tag === 'BUTTON' || tag === 'SELECT' || tag === 'TEXTAREA' || tag === 'SUMMARY') return true;
    if (tag === 'INPUT') return String(el.type).toLowerCase() !== 'hidden';
    if (controlRoles[el.getAttribute('role')] === 1) return true;
    if (el.hasAttribute('onclick')) return true;
    var editable = el.getAttribute('contenteditable');
    return editable === '' || editable === 'true';
  }
  function ownText(el) {
    var parts = [];
    for (var node = el.firstChild; node; node = node.nextSibling) {
      if (node.nodeType === Node.TEXT_NODE) parts.push(node.nodeValue);
    }
    return collapse(parts.join(' '));
  }

  var kLineCap = 800;
  function snapshot() {
    var lines = ['url: ' + location.href, 'title: ' + document.title];
    var controls = [];
    var cut = false;
    var stack = document.body ? [document.body] : [];
    while (stack.length) {
      var el = stack.pop();
      if (lines.length >= kLineCap) { cut = true; break; }
      var tag = tagOf(el);
      if (skipped[tag] === 1) continue;
      if (el !== document.body && !visible(el)) continue;
      if (isControl(el)) {
        lines.push('[@' + controls.length + '] ' + describe(el));
        controls.push(el);
        continue;
      }
      var heading = /^H([1-6])$/.exec(tag);
      if (heading) {
        var title = collapse(el.innerText);
        if (title) lines.push('#'.repeat(Number(heading[1])) + ' ' + clip(title, 120));
        continue;
      }
      var text = ownText(el);
      if (text) lines.push('\u00b7 ' + clip(text, 160));
      for (var child = el.lastElementChild; child; child = child.previousElementSibling) stack.push(child);
    }
    if (cut) lines.push('\u2026 (snapshot cut short; use text or html with a selector)');
    numbered = controls;
    return lines.join('\n');
  }

  function numberedElement(selector) {
    var number = /^@\d+$/.test(selector) ? Number(selector.slice(1)) : -1;
    var el = number >= 0 ? numbered[number] : null;
    return el && el.isConnected ? el : null;
  }
  function resolve(selector) {
    selector = String(selector);
    if (selector.charAt(0) === '@') {
      var kept = numberedElement(selector);
      if (!kept) throw new Error(selector + ' is gone; take a new snapshot');
      return kept;
    }
    var found = document.querySelector(selector);
    if (!found) throw new Error('nothing matches ' + selector);
    return found;
  }

  function centre(el) {
    var box = el.getBoundingClientRect();
    return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
  }
  function intoCentre(el) { el.scrollIntoView({ block: 'center', inline: 'center', behavior: 'instant' }); }

  var kTextCap = 200000;
  function capped(text) {
    text = String(text);
    if (text.length <= kTextCap) return text;
    return text.slice(0, kTextCap) + '\n\u2026 (' + (text.length - kTextCap) + ' more characters)';
  }

  // The agent's pointer: decoration only. It takes no events, and its errors are swallowed.
  var kAccent = '#3b82f6';
  var pointer = null;      // {host, arrow, ring parent, x, y}
  var onPage = false;
  var wanted = false;      // the window shows it while an agent holds the tab
  var lastSpot = null;
  var leaveTimer = 0;
  var svgNs = 'http://www.w3.org/2000/svg';

  function reducedMotion() {
    try { return window.matchMedia('(prefers-reduced-motion: reduce)').matches === true; } catch (e) { return false; }
  }
  function wait(ms) { return new Promise(function (done) { setTimer(done, ms); }); }
  function setStyle(el, styles) {
    for (var name in styles) el.style.setProperty(name, styles[name], 'important');
  }
  function svgElement(name, attributes) {
    var el = document.createElementNS(svgNs, name);
    for (var key in attributes) el.setAttribute(key, attributes[key]);
    return el;
  }
  function buildPointer() {
    var host = document.createElement('div');
    setStyle(host, { position: 'fixed', left: '0px', top: '0px', width: '0px', height: '0px',
                     margin: '0px', padding: '0px', border: '0px', overflow: 'visible',
                     display: 'block', 'pointer-events': 'none', 'z-index': '2147483647',
                     opacity: '1', transform: 'translate(0px,0px)' });
    var root = host.attachShadow({ mode: 'closed' });
    var svg = svgElement('svg', { width: '28', height: '32', viewBox: '-2 -2 28 32' });
    setStyle(svg, { position: 'absolute', left: '-2px', top: '-2px', overflow: 'visible',
                    'pointer-events': 'none', 'transform-origin': '2px 2px' });
    var filter = svgElement('filter', { id: 'korvo-shade', x: '-50%', y: '-50%', width: '200%', height: '200%' });
    filter.appendChild(svgElement('feDropShadow', { dx: '0', dy: '1.5', stdDeviation: '1.5',
                                                    'flood-color': '#000', 'flood-opacity': '0.35' }));
    svg.appendChild(filter);
    svg.appendChild(svgElement('path', { d: 'M0 0 L0 21 L5.5 16 L9.5 25 L13 23.5 L9 15 L16 15 Z',
                                         fill: '#ffffff', stroke: '#1f2937', 'stroke-width': '1.5',
                                         'stroke-linejoin': 'round', filter: 'url(#korvo-shade)' }));
    svg.appendChild(svgElement('circle', { cx: '17', cy: '22', r: '4', fill: kAccent,
                                           stroke: '#ffffff', 'stroke-width': '1' }));
    root.appendChild(svg);
    return { host: host, root: root, arrow: svg, x: 0, y: 0 };
  }
  function place(x, y) {
    pointer.x = x; pointer.y = y;
    setStyle(pointer.host, { transform: 'translate(' + x + 'px,' + y + 'px)' });
  }
  // Puts the pointer on the page at (x, y), fading in.
  function appear(x, y) {
    if (!pointer) pointer = buildPointer();
    if (!pointer.host.isConnected) (document.documentElement || document).appendChild(pointer.host);
    if (onPage) return;
    onPage = true;
    place(x, y);
    setStyle(pointer.host, { opacity: '1' });
    if (!reducedMotion()) pointer.host.animate([{ opacity: 0 }, { opacity: 1 }], { duration: 200 });
  }
  function cancelLeave() { if (leaveTimer) { clearTimer(leaveTimer); leaveTimer = 0; } }
  function leave() {
    cancelLeave();
    if (!pointer || !onPage) return;
    onPage = false;
    lastSpot = { x: pointer.x, y: pointer.y };
    var host = pointer.host;
    var fade = reducedMotion() ? null : host.animate([{ opacity: 1 }, { opacity: 0 }], { duration: 250, fill: 'forwards' });
    var gone = function () { if (!onPage) host.remove(); if (fade) fade.cancel(); };
    if (fade) fade.onfinish = gone; else gone();
  }
  function leaveLater() {
    cancelLeave();
    if (!wanted && onPage) leaveTimer = setTimer(leave, 3000);
  }
  // Glides to (x, y); resolves after the glide and 30 ms more. `stepMs` is a drag step's time.
  function glide(x, y, stepMs) {
    try {
      cancelLeave();
      if (!onPage) {
        var from = lastSpot || { x: Math.max(0, x - 80), y: Math.max(0, y + 60) };
        appear(from.x, from.y);
      }
      var fromX = pointer.x, fromY = pointer.y;
      place(x, y);
      if (reducedMotion()) return Promise.resolve();
      var ms = stepMs !== undefined ? stepMs : Math.min(650, 160 + 0.45 * Math.hypot(x - fromX, y - fromY));
      pointer.host.animate([{ transform: 'translate(' + fromX + 'px,' + fromY + 'px)' },
                            { transform: 'translate(' + x + 'px,' + y + 'px)' }],
                           { duration: ms, easing: 'cubic-bezier(.3,.1,.2,1)' });
      return wait(ms + 30);
    } catch (e) { return Promise.resolve(); }
  }
  function hold(pressed) {
    try { if (pointer) setStyle(pointer.arrow, { transform: pressed ? 'scale(0.85)' : 'none' }); } catch (e) { /* decoration */ }
  }
  // The press: a dip and a spreading ring from the tip; resolves after 110 ms.
  function press() {
    try {
      if (!pointer || !onPage || reducedMotion()) return Promise.resolve();
      pointer.arrow.animate([{ transform: 'scale(1)' }, { transform: 'scale(0.82)' }, { transform: 'scale(1)' }], { duration: 220 });
      var ring = document.createElement('div');
      setStyle(ring, { position: 'absolute', left: '-20px', top: '-20px', width: '40px', height: '40px',
                       'box-sizing': 'border-box', 'border-radius': '50%', border: '2px solid ' + kAccent,
                       background: 'rgba(59,130,246,0.18)', 'pointer-events': 'none', opacity: '0' });
      pointer.root.insertBefore(ring, pointer.arrow);
      ring.animate([{ transform: 'scale(0.2)', opacity: 1 }, { transform: 'scale(1.25)', opacity: 0 }],
                   { duration: 520, easing: 'ease-out' });
      setTimer(function () { ring.remove(); }, 540);
      return wait(110);
    } catch (e) { return Promise.resolve(); }
  }
  function cursor(show) {
    try {
      wanted = show === true;
      if (wanted) {
        cancelLeave();
        var spot = lastSpot || { x: Math.round(innerWidth / 2), y: Math.round(innerHeight / 2) };
        appear(spot.x, spot.y);
      } else {
        leave();
      }
    } catch (e) { /* decoration */ }
    return 'ok';
  }

  // Events the operations send.
  function pointerInit(at, buttons) {
    return { bubbles: true, cancelable: true, composed: true, view: window, clientX: at.x, clientY: at.y,
             button: 0, buttons: buttons, pointerId: 1, isPrimary: true, pointerType: 'mouse' };
  }
  function firePointer(type, el, at, buttons) {
    var init = pointerInit(at, buttons);
    el.dispatchEvent(type.indexOf('pointer') === 0 ? new PointerEvent(type, init) : new MouseEvent(type, init));
  }

  function where(box) {
    var x, y, width, height, maxX, maxY;
    if (box) {
      x = box.scrollLeft; y = box.scrollTop; width = box.clientWidth; height = box.clientHeight;
      maxX = box.scrollWidth - width; maxY = box.scrollHeight - height;
    } else {
      var page = document.scrollingElement || document.documentElement;
      x = window.scrollX; y = window.scrollY; width = window.innerWidth; height = window.innerHeight;
      maxX = page.scrollWidth - width; maxY = page.scrollHeight - height;
    }
    maxX = Math.max(0, Math.round(maxX)); maxY = Math.max(0, Math.round(maxY));
    x = Math.round(x); y = Math.round(y);
    return { x: x, y: y, max_y: maxY, max_x: maxX,
             viewport: { width: Math.round(width), height: Math.round(height) },
             at_top: y <= 0, at_bottom: y >= maxY - 1 };
  }
  function merged(first, second) {
    var out = {};
    for (var a in first) out[a] = first[a];
    for (var b in second) out[b] = second[b];
    return out;
  }
  function inViewport(at) { return at.x >= 0 && at.y >= 0 && at.x < innerWidth && at.y < innerHeight; }

  var ops = Object.create(null);
  ops.snapshot = function () { return snapshot(); };
  ops.html = function (selector) {
    return capped(selector == null ? document.documentElement.outerHTML : resolve(selector).outerHTML);
  };
  ops.text = function (selector) {
    var el = selector == null ? document.body : resolve(selector);
    return capped(el ? el.innerText : '');
  };
  ops.click = async function (selector) {
    var el = resolve(selector);
    if (!visible(el)) throw new Error('that element is not visible');
    if (el.disabled === true) throw new Error('that element is disabled');
    intoCentre(el);
    await glide(centre(el).x, centre(el).y);
    var description = describe(el);
    var at = centre(el);
    firePointer('pointerdown', el, at, 1);
    firePointer('mousedown', el, at, 1);
    el.focus();
    firePointer('pointerup', el, at, 0);
    firePointer('mouseup', el, at, 0);
    el.click();
    await press();
    return { clicked: description };
  };
  ops.scroll = async function (direction, pixels, selector, within) {
    if (direction == null && selector != null) {
      var el = resolve(selector);
      intoCentre(el);
      await glide(centre(el).x, centre(el).y);
      return merged({ into_view: describe(el) }, where(null));
    }
    if (direction == null) throw new Error('scroll needs a direction or an element');
    var box = within == null ? null : resolve(within);
    var before = where(box);
    var across = direction === 'left' || direction === 'right';
    var step = pixels ? pixels : Math.max(40, Math.round(0.8 * (across ? before.viewport.width : before.viewport.height)));
    var x = before.x, y = before.y;
    if (direction === 'down') y += step;
    else if (direction === 'up') y -= step;
    else if (direction === 'right') x += step;
    else if (direction === 'left') x -= step;
    else if (direction === 'top') y = 0;
    else if (direction === 'bottom') y = before.max_y;
    else throw new Error('scroll needs a direction or an element');
    var spot = box ? centre(box) : { x: innerWidth / 2, y: innerHeight / 2 };
    await glide(spot.x, spot.y);
    var to = { left: Math.max(0, x), top: Math.max(0, y), behavior: 'instant' };
    if (box) box.scrollTo(to); else window.scrollTo(to);
    var after = where(box);
    return merged({ scrolled: { x: after.x - before.x, y: after.y - before.y } }, after);
  };
  ops.drag = async function (from, at, to, by) {
    var source, start;
    if (from != null) {
      source = resolve(from);
      if (!visible(source)) throw new Error('that element is not visible');
      intoCentre(source);
      start = centre(source);
    } else if (at != null) {
      start = { x: at[0], y: at[1] };
      if (!inViewport(start)) {
        throw new Error(start.x + ',' + start.y + ' is outside the viewport (' + innerWidth + 'x' + innerHeight + ')');
      }
      source = document.elementFromPoint(start.x, start.y);
      if (!source) throw new Error('nothing is at ' + start.x + ',' + start.y);
    } else {
      throw new Error('drag needs a start: an element or a point');
    }
    var target = null, end;
    if (to != null) {
      target = resolve(to);
      if (!visible(target)) throw new Error('the target is not visible');
      end = centre(target);
    } else if (by != null) {
      end = { x: start.x + by[0], y: start.y + by[1] };
    } else {
      throw new Error('drag needs an end: an element or an offset');
    }
    if (!inViewport(end)) throw new Error('the drop point is off screen; scroll it into view first');

    var dragged = describe(source);
    var steps = 8;
    function stepAt(i) { return { x: start.x + (end.x - start.x) * i / steps, y: start.y + (end.y - start.y) * i / steps }; }
    var answer;
    await glide(start.x, start.y);
    hold(true);
    try {
      if (source.draggable === true) {
        var data = new DataTransfer();
        var dragEvent = function (type, el, spot) {
          var event = new DragEvent(type, { bubbles: true, cancelable: true, composed: true, view: window,
                                            clientX: spot.x, clientY: spot.y, dataTransfer: data });
          el.dispatchEvent(event);
          return event;
        };
        dragEvent('dragstart', source, start);
        var current = null;
        for (var i = 1; i <= steps; i++) {
          var spot = stepAt(i);
          await glide(spot.x, spot.y, 45);
          var under = i === steps && target ? target : document.elementFromPoint(spot.x, spot.y);
          if (under !== current) {
            if (under && under !== source) dragEvent('dragenter', under, spot);
            if (current && current !== source) dragEvent('dragleave', current, spot);
            current = under;
          }
          dragEvent('drag', source, spot);
          if (current) dragEvent('dragover', current, spot);
        }
        var dropped = false;
        if (current) {
          dropped = dragEvent('dragover', current, end).defaultPrevented;
          if (dropped) dragEvent('drop', current, end);
        }
        dragEvent('dragend', source, end);
        answer = { dragged: dragged, onto: current ? describe(current) : null, mode: 'html5', dropped: dropped };
      } else {
        firePointer('pointerdown', source, start, 1);
        firePointer('mousedown', source, start, 1);
        source.focus();
        for (var j = 1; j <= steps; j++) {
          var point = stepAt(j);
          await glide(point.x, point.y, 45);
          var below = document.elementFromPoint(point.x, point.y);
          if (below) {
            firePointer('pointermove', below, point, 1);
            firePointer('mousemove', below, point, 1);
          }
        }
        var last = target || document.elementFromPoint(end.x, end.y) || document.body;
        firePointer('pointerup', last, end, 0);
        firePointer('mouseup', last, end, 0);
        answer = { dragged: dragged, onto: describe(last), mode: 'pointer',
                   moved: [Math.round(end.x - start.x), Math.round(end.y - start.y)] };
      }
    } finally {
      hold(false);
    }
    await press();
    return answer;
  };
  ops.fill = async function (selector, text) {
    var el = resolve(selector);
    if (el.disabled === true || el.readOnly === true) throw new Error('that field cannot be edited');
    el.scrollIntoView({ block: 'nearest', inline: 'nearest', behavior: 'instant' });
    await glide(centre(el).x, centre(el).y);
    el.focus();
    text = String(text);
    if (el.isContentEditable) {
      el.textContent = text;
    } else {
      var setter = null;
      valueSetters.forEach(function (field) { if (el instanceof field.type) setter = field.set; });
      if (!setter) throw new Error('that element is not a field');
      setter.call(el, text);
    }
    el.dispatchEvent(new Event('input', { bubbles: true }));
    el.dispatchEvent(new Event('change', { bubbles: true }));
    return { filled: describe(el) };
  };
  ops.press = function (key, selector) {
    var el = selector == null ? (document.activeElement || document.body) : resolve(selector);
    if (el && typeof el.focus === 'function') el.focus();
    key = String(key);
    var code = key.length === 1 ? 'Key' + key.toUpperCase() : key;
    var fire = function (type) {
      var event = new KeyboardEvent(type, { key: key, code: code, bubbles: true, cancelable: true, composed: true, view: window });
      el.dispatchEvent(event);
      return event;
    };
    var allowed = !fire('keydown').defaultPrevented;
    if (allowed && (key.length === 1 || key === 'Enter')) fire('keypress');
    fire('keyup');
    var description = describe(el);
    if (key === 'Enter' && allowed && el instanceof HTMLInputElement && el.form) {
      if (typeof el.form.requestSubmit === 'function') el.form.requestSubmit(); else el.form.submit();
    }
    return { pressed: key, on: description };
  };
  ops.wait = function (selector, gone, timeout) {
    selector = String(selector);
    var limit = timeout ? Math.min(Number(timeout), 25000) : 10000;
    return new Promise(function (found, failed) {
      var observer = null, poll = 0, timer = 0, done = false;
      function stop() {
        done = true;
        if (observer) observer.disconnect();
        clearPoll(poll);
        clearTimer(timer);
      }
      function present() {
        var el = selector.charAt(0) === '@' ? numberedElement(selector) : document.querySelector(selector);
        return !!el && el.isConnected && visible(el);
      }
      function check() {
        if (done) return;
        try {
          if (present() === !gone) { stop(); found(gone ? { gone: selector } : { found: selector }); }
        } catch (e) { stop(); failed(e); }
      }
      check();
      if (done) return;
      observer = new MutationObserver(check);
      observer.observe(document, { childList: true, subtree: true, attributes: true, characterData: true });
      poll = setPoll(check, 200);
      timer = setTimer(function () {
        stop();
        failed(new Error('timed out after ' + limit + ' ms waiting for ' + selector + (gone ? ' to go' : '')));
      }, limit);
    });
  };

  // Answers call `id` with what `work` returns or throws; returns "started" at once.
  var kAnswerCap = 400000;
  function converted(value) {
    if (value === undefined) return null;
    if (value instanceof Element) return describe(value);
    try {
      var json = stringify(value);
      if (json !== undefined) return parse(json);
    } catch (e) { /* no JSON form: its string form */ }
    return String(value);
  }
  function answer(id, work) {
    cancelLeave();
    Promise.resolve().then(work).then(function (value) {
      var text = stringify({ t: 'r', id: id, ok: true, v: converted(value) });
      if (text.length > kAnswerCap) {
        send({ t: 'r', id: id, ok: false, e: 'the result is ' + text.length + ' characters; return less of it' });
      } else {
        ipc.postMessage(text);
      }
    }, function (error) {
      send({ t: 'r', id: id, ok: false, e: clip(errorText(error), 500) });
    }).then(leaveLater, leaveLater);
    return 'started';
  }

  Object.defineProperty(window, '__korvo', {
    value: Object.freeze({
      run: function (id, name, args) {
        return answer(id, function () {
          if (!Object.prototype.hasOwnProperty.call(ops, name)) throw new Error('no page operation ' + name);
          return ops[name].apply(null, Array.isArray(args) ? args : []);
        });
      },
      cursor: cursor,
      eval: function (id, fn) { return answer(id, fn); }
    }),
    enumerable: false, writable: false, configurable: false
  });

  send({ t: 'ready' });
})();
