// Keeping and passing on an edit: the changed sources compressed into a link's
// fragment (the page never sends them anywhere), and a zip of the changed
// files laid out as a content directory.

const MAX_SHARED_BYTES = 4 << 20;  // a fragment that expands to more is refused

function toBase64Url(bytes) {
  let s = '';
  for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(s).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

// A fault of a link, in words the page shows as they are.
export class LinkError extends Error {}

function fromBase64Url(text) {
  if (!/^[A-Za-z0-9_-]*$/.test(text)) throw new LinkError('it holds characters a shared link never has');
  let s;
  try { s = atob(text.replace(/-/g, '+').replace(/_/g, '/')); } catch (e) { throw new LinkError('it is cut short or altered'); }
  const bytes = new Uint8Array(s.length);
  for (let i = 0; i < s.length; ++i) bytes[i] = s.charCodeAt(i);
  return bytes;
}

async function pipe(bytes, stream) {
  const reader = new Blob([bytes]).stream().pipeThrough(stream).getReader();
  const parts = [];
  let size = 0;
  for (;;) {
    let chunk;
    try { chunk = await reader.read(); } catch (e) { throw new LinkError('its edit does not unpack (the link is cut short or altered)'); }
    const { done, value } = chunk;
    if (done) break;
    size += value.length;
    if (size > MAX_SHARED_BYTES) throw new LinkError(`it unpacks to more than the page takes (${MAX_SHARED_BYTES >> 20} MiB)`);
    parts.push(value);
  }
  const out = new Uint8Array(size);
  let at = 0;
  for (const p of parts) { out.set(p, at); at += p.length; }
  return out;
}

// The fragment ("z=…") for a shared state: {files: {path: text}, part, units, paused}.
export async function encodeShare(shared) {
  const json = new TextEncoder().encode(JSON.stringify({ v: 1, ...shared }));
  return 'z=' + toBase64Url(await pipe(json, new CompressionStream('deflate-raw')));
}

// The shared state of a fragment, checked; null when there is none; throws a
// LinkError on a bad one. Files the page does not take are left out and named
// in `dropped` ("PATH (why)").
export async function decodeShare(fragment, knownPaths) {
  const m = /^#?z=(.*)$/.exec(fragment || '');
  if (!m) {
    if (fragment && fragment !== '#') throw new LinkError('its fragment is not a shared edit (no "z=")');
    return null;
  }
  const bytes = await pipe(fromBase64Url(m[1]), new DecompressionStream('deflate-raw'));
  let data;
  try { data = JSON.parse(new TextDecoder().decode(bytes)); } catch (e) { throw new LinkError('its edit is not one this page made'); }
  if (!data || typeof data !== 'object' || Array.isArray(data)) throw new LinkError('its edit is not one this page made');
  if (data.v !== 1) throw new LinkError('its edit is of another version of this page');
  if (typeof data.files !== 'object' || !data.files || Array.isArray(data.files))
    throw new LinkError('its edit holds no files');
  const files = {}, dropped = [];
  for (const [path, text] of Object.entries(data.files)) {
    if (!knownPaths.has(path)) dropped.push(`${path} (no such source)`);
    else if (typeof text !== 'string') dropped.push(`${path} (not text)`);
    else files[path] = text;
  }
  const part = Number.isInteger(data.part) && data.part >= 0 && data.part < 6 ? data.part : 0;
  const units = typeof data.units === 'number' && data.units >= 0 && data.units < 25 ? data.units : 0;
  return { files, part, units, paused: data.paused === true, dropped };
}

// ---- zip (stored, not compressed: the sources are small) ----

const CRC_TABLE = (() => {
  const t = new Uint32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    t[n] = c >>> 0;
  }
  return t;
})();

function crc32(bytes) {
  let c = 0xffffffff;
  for (let i = 0; i < bytes.length; ++i) c = CRC_TABLE[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

const DOS_DATE = (1 << 5) | 1;  // 1 January 1980: the files carry no time of their own

// A zip archive of `files` ([{name, bytes}]) as a Blob.
export function zipFiles(files) {
  const parts = [], central = [];
  let offset = 0;
  const header = (size) => { const b = new DataView(new ArrayBuffer(size)); return b; };
  for (const f of files) {
    const name = new TextEncoder().encode(f.name);
    const crc = crc32(f.bytes);
    const local = header(30);
    local.setUint32(0, 0x04034b50, true);
    local.setUint16(4, 20, true);
    local.setUint16(6, 0x0800, true);  // UTF-8 names
    local.setUint16(12, DOS_DATE, true);
    local.setUint32(14, crc, true);
    local.setUint32(18, f.bytes.length, true);
    local.setUint32(22, f.bytes.length, true);
    local.setUint16(26, name.length, true);
    parts.push(local, name, f.bytes);
    const entry = header(46);
    entry.setUint32(0, 0x02014b50, true);
    entry.setUint16(4, 20, true);
    entry.setUint16(6, 20, true);
    entry.setUint16(8, 0x0800, true);
    entry.setUint16(14, DOS_DATE, true);
    entry.setUint32(16, crc, true);
    entry.setUint32(20, f.bytes.length, true);
    entry.setUint32(24, f.bytes.length, true);
    entry.setUint16(28, name.length, true);
    entry.setUint32(42, offset, true);
    central.push(entry, name);
    offset += 30 + name.length + f.bytes.length;
  }
  const size = central.reduce((n, p) => n + p.byteLength, 0);
  const end = header(22);
  end.setUint32(0, 0x06054b50, true);
  end.setUint16(8, files.length, true);
  end.setUint16(10, files.length, true);
  end.setUint32(12, size, true);
  end.setUint32(16, offset, true);
  return new Blob([...parts, ...central, end], { type: 'application/zip' });
}
