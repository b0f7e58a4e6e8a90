// The diagram page's own script: korvoDraw(id, source, settings) renders one diagram with the
// bundled renderer and posts {"id", "svg"} or {"id", "error"} through the page channel.
(function () {
  'use strict';
  const post = (message) => window.ipc.postMessage(JSON.stringify(message));
  let initialised = null;
  // librsvg drops the space that leads each word's tspan (" every") under SVG's default
  // white-space rule, so labels would read "onceevery"; the renderer puts no layout whitespace
  // inside its texts, so keeping their spaces as written is safe.
  const keepLabelSpaces = (svg) => {
    const doc = new DOMParser().parseFromString(svg, 'image/svg+xml');
    if (doc.getElementsByTagName('parsererror').length > 0) return svg;
    for (const text of doc.getElementsByTagName('text')) {
      text.setAttributeNS('http://www.w3.org/XML/1998/namespace', 'xml:space', 'preserve');
    }
    return new XMLSerializer().serializeToString(doc);
  };
  window.korvoDraw = async function (id, source, settings) {
    try {
      if (typeof mermaid === 'undefined') throw new Error('the renderer did not load');
      const key = JSON.stringify(settings);
      if (initialised !== key) {
        mermaid.initialize(settings);
        initialised = key;
      }
      // The page has no view: diagrams that fill their container's width (gantt) get a stage of
      // a document column's width to fill.
      let stage = document.getElementById('korvo-stage');
      if (!stage) {
        stage = document.createElement('div');
        stage.id = 'korvo-stage';
        stage.style.width = '800px';
        document.body.appendChild(stage);
      }
      const drawn = await mermaid.render('korvo-diagram-' + id, source, stage);
      post({ id: id, svg: keepLabelSpaces(String(drawn.svg)) });
    } catch (e) {
      post({ id: id, error: String((e && e.message) || e) });
    } finally {
      // The renderer's scratch elements of a failed render stay in the page otherwise.
      for (const node of document.querySelectorAll('[id^="dkorvo-diagram-"], [id^="korvo-diagram-"]')) {
        node.remove();
      }
    }
  };
})();
