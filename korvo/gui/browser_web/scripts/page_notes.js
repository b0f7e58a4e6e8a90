// The note picker: the person points at an element of the page, and the window gets its
// selector, label, text and markup; numbered badges mark the elements that have notes. Injected
// on demand by the window. Everything it draws sits in a closed shadow root, so the page's styles
// and scripts neither reach nor see it.
(function () {
  'use strict';
  if (window.__korvoNotes || !window.ipc) return;
  var ipc = window.ipc;
  var ACCENT = '#3b82f6';

  function clip(value, cap) {
    var text = value === null || value === undefined ? '' : String(value);
    return text.length > cap ? text.slice(0, cap) + '\u2026' : text;
  }
  function post(message) {
    var text;
    try { text = JSON.stringify(message); } catch (e) { return; }
    if (typeof text === 'string') ipc.postMessage(text);
  }

  var host = null;
  var root = null;
  function layer() {
    if (host && host.isConnected) return root;
    host = document.createElement('korvo-notes-layer');
    host.style.cssText = 'all:initial;position:fixed;inset:0;z-index:2147483647;' +
        'pointer-events:none;display:block';
    root = host.attachShadow({ mode: 'closed' });
    document.documentElement.appendChild(host);
    return root;
  }

  var box = document.createElement('div');
  box.style.cssText = 'position:fixed;box-sizing:border-box;border:2px solid ' + ACCENT +
      ';background:rgba(59,130,246,0.12);border-radius:3px;pointer-events:none';
  var tag = document.createElement('div');
  tag.style.cssText = 'position:fixed;font:11px monospace;color:#fff;background:' + ACCENT +
      ';padding:1px 5px;border-radius:3px;white-space:nowrap;max-width:60vw;overflow:hidden;' +
      'text-overflow:ellipsis;pointer-events:none';

  function esc(text) {
    return window.CSS && CSS.escape ? CSS.escape(text) : String(text).replace(/[^\w-]/g, '\\$&');
  }
  var CLASS_OK = /^[A-Za-z_-][\w-]{0,30}$/;
  function classesOf(el) {
    return Array.prototype.slice.call(el.classList || []);
  }
  function selectorFor(el) {
    var parts = [];
    var node = el;
    for (var level = 0; node && node.nodeType === 1 && level < 8; level++) {
      if (node === document.documentElement) { parts.unshift('html'); break; }
      if (node.id) {
        var idSel = '#' + esc(node.id);
        var found = null;
        try { found = document.querySelectorAll(idSel); } catch (e) { found = null; }
        if (found && found.length === 1) { parts.unshift(idSel); break; }
      }
      var part = node.tagName.toLowerCase();
      var classes = classesOf(node).filter(function (c) { return CLASS_OK.test(c); }).slice(0, 2);
      for (var i = 0; i < classes.length; i++) part += '.' + esc(classes[i]);
      var parent = node.parentElement;
      if (parent) {
        var same = Array.prototype.filter.call(parent.children, function (c) {
          return c.tagName === node.tagName;
        });
        if (same.length > 1) part += ':nth-of-type(' + (same.indexOf(node) + 1) + ')';
      }
      parts.unshift(part);
      var joined = parts.join(' > ');
      var matches = null;
      try { matches = document.querySelectorAll(joined); } catch (e) { matches = null; }
      if (matches && matches.length === 1) break;
      node = parent;
    }
    return parts.join(' > ');
  }
  function labelFor(el) {
    var label = el.tagName.toLowerCase();
    if (el.id) label += '#' + el.id;
    var classes = classesOf(el).slice(0, 2);
    if (classes.length) label += '.' + classes.join('.');
    return label.slice(0, 80);
  }
  function textOf(el) {
    var text = el.innerText || el.value || el.alt || el.title || '';
    return clip(String(text).replace(/\s+/g, ' ').trim(), 300);
  }

  var picking = false;
  var target = null;
  var trail = [];
  var savedCursor = '';

  function draw() {
    if (!target) return;
    var r = target.getBoundingClientRect();
    box.style.left = r.left + 'px';
    box.style.top = r.top + 'px';
    box.style.width = r.width + 'px';
    box.style.height = r.height + 'px';
    tag.textContent = labelFor(target) + '  ' + Math.round(r.width) + '\u00d7' + Math.round(r.height);
    var left = Math.max(0, Math.min(r.left, window.innerWidth - 160));
    var top = r.top - 20;
    if (top < 0) top = r.bottom + 2;
    tag.style.left = left + 'px';
    tag.style.top = top + 'px';
  }
  function setTarget(el) {
    target = el;
    draw();
  }
  function isLayer(el) { return el === host; }
  function swallow(e) {
    e.preventDefault();
    e.stopImmediatePropagation();
  }
  function onHover(e) {
    var el = e.target;
    if (!el || el.nodeType !== 1 || isLayer(el) || el === target) return;
    trail = [];
    setTarget(el);
  }
  function onKey(e) {
    if (e.key === 'Escape') {
      swallow(e);
      post({ t: 'pick_end' });
      stop();
    } else if (e.key === 'ArrowUp') {
      if (target && target.parentElement) {
        swallow(e);
        trail.push(target);
        setTarget(target.parentElement);
      }
    } else if (e.key === 'ArrowDown') {
      if (trail.length) {
        swallow(e);
        setTarget(trail.pop());
      }
    }
  }
  function onChoose(e) {
    swallow(e);
    var el = target || e.target;
    if (!el || el.nodeType !== 1) return;
    var r = el.getBoundingClientRect();
    post({
      t: 'pick',
      selector: clip(selectorFor(el), 300),
      label: labelFor(el),
      text: textOf(el),
      html: clip(el.outerHTML, 500),
      url: clip(location.href, 1000),
      x: Math.round(r.left), y: Math.round(r.top), w: Math.round(r.width), h: Math.round(r.height)
    });
    stop();
  }
  var SWALLOWED = ['mousedown', 'mouseup', 'pointerdown', 'pointerup', 'auxclick', 'contextmenu'];
  function listen(on) {
    var method = on ? 'addEventListener' : 'removeEventListener';
    window[method]('mousemove', onHover, true);
    window[method]('mouseover', onHover, true);
    window[method]('click', onChoose, true);
    for (var i = 0; i < SWALLOWED.length; i++) window[method](SWALLOWED[i], swallow, true);
    window[method]('keydown', onKey, true);
    window[method]('scroll', draw, true);
    window[method]('resize', draw, true);
  }
  function start() {
    if (picking) return 'picking';
    picking = true;
    target = null;
    trail = [];
    var r = layer();
    r.appendChild(box);
    r.appendChild(tag);
    box.style.width = box.style.height = '0px';
    tag.textContent = '';
    listen(true);
    savedCursor = document.documentElement.style.cursor;
    document.documentElement.style.cursor = 'crosshair';
    var focused = document.activeElement;
    if (focused && focused !== document.body && focused.blur) focused.blur();
    return 'picking';
  }
  function stop() {
    if (!picking) return 'stopped';
    picking = false;
    target = null;
    trail = [];
    listen(false);
    document.documentElement.style.cursor = savedCursor;
    if (box.parentNode) box.parentNode.removeChild(box);
    if (tag.parentNode) tag.parentNode.removeChild(tag);
    return 'stopped';
  }

  var marks = [];
  var badges = [];
  var placeQueued = false;
  var placing = false;
  function place() {
    placeQueued = false;
    for (var i = 0; i < badges.length; i++) badges[i].remove();
    badges = [];
    if (!marks.length) return;
    var r = layer();
    for (var j = 0; j < marks.length; j++) {
      var el = null;
      try { el = document.querySelector(marks[j].selector); } catch (e) { el = null; }
      if (!el) continue;
      var rect = el.getBoundingClientRect();
      if (rect.width === 0 && rect.height === 0) continue;
      var frame = document.createElement('div');
      frame.style.cssText = 'position:fixed;box-sizing:border-box;border:2px dashed ' + ACCENT +
          ';border-radius:3px;pointer-events:none;left:' + rect.left + 'px;top:' + rect.top +
          'px;width:' + rect.width + 'px;height:' + rect.height + 'px';
      var pill = document.createElement('div');
      pill.textContent = String(marks[j].n);
      pill.style.cssText = 'position:fixed;box-sizing:border-box;height:18px;min-width:18px;' +
          'padding:0 4px;border-radius:9px;background:' + ACCENT + ';color:#fff;' +
          'font:600 11px system-ui,sans-serif;line-height:18px;text-align:center;' +
          'pointer-events:none;left:' + (rect.left - 2) + 'px;top:' + (rect.top - 10) + 'px';
      r.appendChild(frame);
      r.appendChild(pill);
      badges.push(frame, pill);
    }
  }
  function queuePlace() {
    if (placeQueued) return;
    placeQueued = true;
    requestAnimationFrame(place);
  }
  function mark(list) {
    marks = [];
    if (Array.isArray(list)) {
      for (var i = 0; i < list.length; i++) {
        var m = list[i];
        if (!m || typeof m.selector !== 'string') continue;
        marks.push({ n: typeof m.n === 'number' ? m.n : 0, selector: m.selector });
      }
    }
    if (marks.length && !placing) {
      window.addEventListener('scroll', queuePlace, true);
      window.addEventListener('resize', queuePlace, true);
      placing = true;
    } else if (!marks.length && placing) {
      window.removeEventListener('scroll', queuePlace, true);
      window.removeEventListener('resize', queuePlace, true);
      placing = false;
    }
    place();
    return 'marked';
  }

  Object.defineProperty(window, '__korvoNotes', {
    value: Object.freeze({ start: start, stop: stop, mark: mark }),
    enumerable: false, configurable: false, writable: false
  });
})();
