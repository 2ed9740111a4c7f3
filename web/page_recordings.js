// The page's recordings: every game the page plays is recorded by the game's own writer
// (src/web/page_recording.cpp) and kept here, the last ten in the browser's storage beside the
// hall of fame. At the program's end the page offers the last game as a link and as a file,
// and opens a recording file (picked, or dropped on the page) by replaying it as a link.
'use strict';

const TavlikRecordings = (() => {
  const KEY = 'tavlik-recordings';
  const KEPT = 10;
  let last = null;  // this run's last game

  // The kept recordings, oldest first; a damaged list is set aside under another key, never
  // fatal, and a new one is started.
  function list() {
    let stored = null;
    try {
      stored = localStorage.getItem(KEY);
    } catch {
      return [];  // storage off
    }
    if (stored === null) return [];
    try {
      const games = JSON.parse(stored);
      if (Array.isArray(games) && games.every((game) => typeof game === 'string')) return games;
    } catch {
      // damaged: set aside below
    }
    try {
      localStorage.setItem(KEY + '.damaged-' + new Date().toISOString(), stored);
      localStorage.removeItem(KEY);
    } catch {
      // the storage is full or off: the list is read as empty all the same
    }
    return [];
  }

  function kept(recording) {
    last = recording;
    const games = list().concat([recording]).slice(-KEPT);
    try {
      localStorage.setItem(KEY, JSON.stringify(games));
    } catch {
      // storage off or full: the game is still offered at the end
    }
  }

  const pageAddress = () => location.href.split('#')[0].split('?')[0];

  function replayFile(file) {
    if (!file) return;
    file.text().then((text) => TavlikLinks.linkOf(pageAddress(), text)).then((link) => {
      location.href = link;
      location.reload();
    });
  }

  function control(tag, text, attributes) {
    const element = document.createElement(tag);
    element.textContent = text;
    for (const [name, value] of Object.entries(attributes)) element.setAttribute(name, value);
    return element;
  }

  // Under the page's last words: the last game as a link and a file, and a picker for a file.
  async function offer(under) {
    const row = document.createElement('div');
    row.id = 'recordings';
    if (last !== null) {
      const link = await TavlikLinks.linkOf(pageAddress(), last);
      row.append(control('a', 'Link to this game', { id: 'share-link', href: link }), ' · ');
      const file = URL.createObjectURL(new Blob([last], { type: 'text/plain' }));
      row.append(control('a', 'Download its recording', { id: 'download', href: file, download: 'tavlik-game.script' }), ' · ');
    }
    const picker = control('input', '', { id: 'open-recording', type: 'file', accept: '.script,text/plain' });
    picker.addEventListener('change', () => replayFile(picker.files[0]));
    row.append(control('label', 'Replay a recording: ', { for: 'open-recording' }), picker);
    under.after(row);
  }

  window.addEventListener('dragover', (event) => event.preventDefault());
  window.addEventListener('drop', (event) => {
    event.preventDefault();
    replayFile(event.dataTransfer.files[0]);
  });

  return { kept, list, offer, last: () => last };
})();
