// Sending a game to a hall of fame (tavlik-server), opt-in. Only a page that the server serves
// (it marks the page with <meta name="tavlik-server">) or one opened with ?server=URL offers
// it, once the run has ended, and nothing goes until the player gives a name and presses Send.
// The server replays the recording and answers with what the replay gave; the first game under
// a name claims it and brings back a token, kept in local storage for that server and name.
// Whatever the server answers is shown as text.
'use strict';

const TavlikSubmit = (() => {
  const TOKEN = 'tavlik-server-token ';  // + server + ' ' + name
  const NAME = 'tavlik-server-name';  // the name last sent under, offered again
  let server = null;  // the hall of fame's address, or null when there is none

  function httpAddress(text) {
    try {
      const address = new URL(text, location.href);
      return address.protocol === 'http:' || address.protocol === 'https:' ? address.href : null;
    } catch {
      return null;
    }
  }

  // Takes a `server=URL` part off the page's query and gives the rest, the game's command line.
  function commandQuery(query) {
    const rest = [];
    for (const part of query.split('&')) {
      if (!part.startsWith('server=')) {
        rest.push(part);
        continue;
      }
      try {
        server = httpAddress(decodeURIComponent(part.slice('server='.length)));
      } catch {
        server = null;
      }
    }
    if (server === null && document.querySelector('meta[name="tavlik-server"]')) server = httpAddress('/');
    return rest.join('&');
  }

  function stored(key) {
    try {
      return localStorage.getItem(key);
    } catch {
      return null;  // storage off
    }
  }

  function store(key, value) {
    try {
      localStorage.setItem(key, value);
    } catch {
      // storage off: the name's token is shown, to be kept by hand
    }
  }

  function element(tag, text, attributes = {}) {
    const made = document.createElement(tag);
    made.textContent = text;
    for (const [name, value] of Object.entries(attributes)) made.setAttribute(name, value);
    return made;
  }

  // The server's answer, in words: what its replay proved, or why it refused.
  function answerText(status, answer) {
    if (answer && answer.kept) {
      const daily = answer.daily ? `, the daily of ${answer.daily}${answer.ranked ? '' : ' (not ranked: not the first)'}` : '';
      return `Kept: ${answer.points} points, ${answer.mazes} mazes, as the server's replay gave them${daily}.`;
    }
    return `Not kept (${status}): ${answer && typeof answer.refused === 'string' ? answer.refused : 'no answer'}`;
  }

  async function send(recording, name, said, board) {
    const tokenKey = TOKEN + server + ' ' + name;
    const body = { name, recording };
    const token = stored(tokenKey);
    if (token !== null) body.token = token;
    said.textContent = 'Sending…';
    board.hidden = true;
    try {
      const response = await fetch(new URL('api/games', server), {
        method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body),
      });
      const answer = await response.json().catch(() => null);
      said.textContent = answerText(response.status, answer);
      if (!answer || !answer.kept) return;
      store(NAME, name);
      if (typeof answer.token === 'string') store(tokenKey, answer.token);
      board.href = new URL(answer.daily ? `daily/${answer.daily}` : `alltime/D${Math.round(answer.delay / 1000)}`, server).href;
      board.hidden = false;
    } catch (error) {
      said.textContent = 'Not sent: ' + error.message;
    }
  }

  // In the page's last words: the run's last game, offered to the hall of fame.
  function offer(within, recording) {
    const before = document.getElementById('submit');
    if (before) before.remove();
    if (server === null || recording === null) return;
    const form = element('form', '', { id: 'submit' });
    const name = element('input', '', { id: 'submit-name', maxlength: '20', required: '', autocomplete: 'nickname' });
    name.value = stored(NAME) || '';
    const said = element('span', '', { id: 'submit-answer', role: 'status' });
    const board = element('a', 'See the board', { id: 'submit-board' });
    board.hidden = true;
    form.append(element('label', `Send this game to the hall of fame at ${new URL(server).host} under the name `,
      { for: 'submit-name' }), name, ' ', element('button', 'Send', { type: 'submit', id: 'submit-send' }), ' ', said, ' ', board);
    form.addEventListener('submit', (event) => {
      event.preventDefault();
      send(recording, name.value, said, board);
    });
    within.append(form);
  }

  return { commandQuery, offer, server: () => server };
})();
