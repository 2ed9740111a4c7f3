// The page's recordings: every game the page plays is recorded by the game's own writer
// (src/web/page_recording.cpp) and kept by the game's keeping routine beside the hall of fame
// in the browser's storage (the last ten games and the ten best). At the program's end the page
// offers the last game as a link and as a file, the kept games to replay, and opens a recording
// file (picked, or dropped on the page), each by replaying it as a link.
'use strict';

const TavlikRecordings = (() => {
  const PREFIX = 'tavlik-game-';  // the keeping routine's names, under the page's "tavlik-"
  let last = null;  // this run's last game

  // The kept recordings by name (the time each game ended), oldest first.
  function list() {
    try {
      return Object.keys(localStorage).filter((key) => key.startsWith(PREFIX)).sort()
        .map((key) => ({ name: key.slice('tavlik-'.length), recording: localStorage.getItem(key) }));
    } catch {
      return [];  // storage off
    }
  }

  function kept(recording) { last = recording; }

  const pageAddress = () => location.href.split('#')[0].split('?')[0];

  function replay(recording) {
    TavlikLinks.linkOf(pageAddress(), recording).then((link) => {
      location.href = link;
      location.reload();
    });
  }

  function replayFile(file) {
    if (file) file.text().then(replay);
  }

  function control(tag, text, attributes) {
    const element = document.createElement(tag);
    element.textContent = text;
    for (const [name, value] of Object.entries(attributes)) element.setAttribute(name, value);
    return element;
  }

  // In the page's last words: the last game as a link and a file, the kept games, and a
  // picker for a file.
  async function offer(within) {
    const before = document.getElementById('recordings');
    if (before) before.remove();
    const row = document.createElement('div');
    row.id = 'recordings';
    if (last !== null) {
      const link = await TavlikLinks.linkOf(pageAddress(), last);
      row.append(control('a', 'Link to this game', { id: 'share-link', href: link }), ' · ');
      const file = URL.createObjectURL(new Blob([last], { type: 'text/plain' }));
      row.append(control('a', 'Download its recording', { id: 'download', href: file, download: 'tavlik-game.script' }), ' · ');
    }
    const games = list();
    if (games.length > 0) {
      const choice = control('select', '', { id: 'kept-games' });
      for (const game of games.reverse()) choice.append(control('option', game.name, { value: game.name }));
      const watch = control('button', 'Replay', { id: 'replay-kept' });
      watch.addEventListener('click', () => {
        const chosen = list().find((game) => game.name === choice.value);
        if (chosen) replay(chosen.recording);
      });
      row.append(control('label', 'Kept games: ', { for: 'kept-games' }), choice, watch, ' · ');
    }
    const picker = control('input', '', { id: 'open-recording', type: 'file', accept: '.script,text/plain' });
    picker.addEventListener('change', () => replayFile(picker.files[0]));
    row.append(control('label', 'Replay a recording: ', { for: 'open-recording' }), picker);
    within.append(row);
  }

  window.addEventListener('dragover', (event) => event.preventDefault());
  window.addEventListener('drop', (event) => {
    event.preventDefault();
    replayFile(event.dataTransfer.files[0]);
  });

  return { kept, list, offer, last: () => last };
})();
