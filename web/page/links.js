// A game's link, in the page: tavlik.html#r=PAYLOAD, where PAYLOAD is the recording packed with
// raw deflate and written in base64url, as `tavlik --share` makes it. A link is someone else's
// text: its characters are checked, what it unpacks to is capped while it unpacks, its words
// reach the page only as text, and the recording goes to the game's own strict reader.
'use strict';

const TavlikLinks = (() => {
  const MARK = '#r=';
  const MOST_BYTES = 1 << 20;  // what a recording may unpack to, as for a recording file
  const MOST_PAYLOAD = (Math.floor(MOST_BYTES / 3) + 1) * 4 + 1024;
  const ALPHABET = /^[A-Za-z0-9_-]*$/;

  // Refusals in the terminal's words (src/records).
  class LinkError extends Error {}

  function bytesOf(payload) {
    if (payload.length > MOST_PAYLOAD) throw new LinkError("the link is longer than any game's");
    if (payload === '') throw new LinkError('the link holds no game');
    if (!ALPHABET.test(payload)) throw new LinkError("the link's game is not written in base64url");
    if (payload.length % 4 === 1) {
      throw new LinkError("the link's game is cut off or damaged (not a whole base64url text)");
    }
    const binary = atob(payload.replace(/-/g, '+').replace(/_/g, '/') + '='.repeat((4 - payload.length % 4) % 4));
    return Uint8Array.from(binary, (c) => c.charCodeAt(0));
  }

  function base64url(bytes) {
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  // Reads a stream whole; past `most` bytes it stops reading and refuses.
  async function readAll(stream, most) {
    const reader = stream.getReader();
    const chunks = [];
    let size = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      size += value.length;
      if (size > most) {
        reader.cancel().catch(() => {});
        throw new LinkError("the link's game unpacks to more than 1 MiB");
      }
      chunks.push(value);
    }
    const whole = new Uint8Array(size);
    let at = 0;
    for (const chunk of chunks) {
      whole.set(chunk, at);
      at += chunk.length;
    }
    return whole;
  }

  async function inflate(bytes) {
    const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
    try {
      return await readAll(stream, MOST_BYTES);
    } catch (error) {
      if (error instanceof LinkError) throw error;
      // The browser says only that the stream was bad: cut off, damaged or with more after it.
      throw new LinkError("the link's game is cut off or damaged");
    }
  }

  // The recording a link (or its part after '#r=') holds; throws a LinkError that says why not.
  async function recordingOf(link) {
    const mark = link.indexOf(MARK);
    const bytes = await inflate(bytesOf(mark < 0 ? link : link.slice(mark + MARK.length)));
    try {
      return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    } catch {
      throw new LinkError("the link's game is not text");
    }
  }

  // PAGE#r=PAYLOAD for a recording.
  async function linkOf(page, recording) {
    const packed = new Blob([recording]).stream().pipeThrough(new CompressionStream('deflate-raw'));
    return page + MARK + base64url(await readAll(packed, Infinity));
  }

  const linked = () => location.hash.startsWith(MARK);

  return { recordingOf, linkOf, linked, LinkError };
})();
