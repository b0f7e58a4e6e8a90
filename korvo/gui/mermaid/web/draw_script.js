// The diagram page's own script: korvoDraw(id, source, settings) renders one diagram with the
// bundled renderer and posts {"id", "svg"} or {"id", "error"} through the page channel.
(function () {
  'use strict';
  const post = (message) => window.ipc.postMessage(JSON.stringify(message));
  let initialised = null;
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
      post({ id: id, svg: String(drawn.svg) });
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
