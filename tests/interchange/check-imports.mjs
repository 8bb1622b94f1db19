// The independent check of the model import, with readers that share nothing with ours: for every
// model that ImportCheckFiles imported (<dump folder>/<name>.txt, the scene's triangles), glTF
// Transform (glTF) or three.js's loaders (OBJ, PLY, STL, COLLADA, FBX, 3DS) read the same file, and
// both must agree on
//   - the number of triangles (those of no area left out on both sides),
//   - the bounding box (within 1e-4 of the model's size),
//   - the front side of every triangle: at the centre of each triangle of one reader, the other
//     has a triangle through that point facing the same way (within 1e-4 of the model's size),
//   - the lights: kind, place and (glTF) direction,
//   - the texture coordinates just inside the corners of a sample of 64 triangles (within 1e-4),
// except for a few models whose faces three.js cuts otherwise (see fanCut below).
// The reader's coordinates are turned as the scene holds a model: y up, the depth mirrored
// (x, y, -z); v counts from the top. Where the model library turns a format y-up itself (3DS),
// the reader's z-up coordinates are turned the same way first.
//   node check-imports.mjs <folder with node_modules> <folder of the models> <dump folder>
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';

const [npmDir, modelDir, dumpDir] = process.argv.slice(2);
const require = createRequire(path.join(path.resolve(npmDir), 'package.json'));
const load = async (name) => import(pathToFileURL(require.resolve(name)));

// three.js's COLLADA loader parses XML with the browser's DOMParser; textures are not needed here,
// so image loading gets an element that never loads.
globalThis.DOMParser = (await load('@xmldom/xmldom')).DOMParser;
globalThis.document = {
  createElementNS: () => ({ addEventListener() {}, removeEventListener() {}, style: {} }),
};
globalThis.self = globalThis;
globalThis.window ??= globalThis;

// The module build, the one the loaders import.
const THREE = await import(pathToFileURL(path.join(path.dirname(require.resolve('three')), 'three.module.js')));
const { NodeIO } = await load('@gltf-transform/core');
const loaders = {
  obj: (await load('three/examples/jsm/loaders/OBJLoader.js')).OBJLoader,
  ply: (await load('three/examples/jsm/loaders/PLYLoader.js')).PLYLoader,
  stl: (await load('three/examples/jsm/loaders/STLLoader.js')).STLLoader,
  dae: (await load('three/examples/jsm/loaders/ColladaLoader.js')).ColladaLoader,
  fbx: (await load('three/examples/jsm/loaders/FBXLoader.js')).FBXLoader,
  '3ds': (await load('three/examples/jsm/loaders/TDSLoader.js')).TDSLoader,
};

let failures = 0;
const fail = (msg) => { failures++; console.log('FAIL ' + msg); };

// A triangle: three corners [x, y, z], three texture coordinates [u, v] (or null).
const tri = (p, uv) => ({ p, uv });

// --- the reference readers -----------------------------------------------------------------------

const det3 = (m) => // column-major 4x4
  m[0] * (m[5] * m[10] - m[6] * m[9]) - m[4] * (m[1] * m[10] - m[2] * m[9]) +
  m[8] * (m[1] * m[6] - m[2] * m[5]);
const apply = (m, x, y, z) => [m[0] * x + m[4] * y + m[8] * z + m[12],
  m[1] * x + m[5] * y + m[9] * z + m[13], m[2] * x + m[6] * y + m[10] * z + m[14]];

// The triangles of a primitive's index list by its mode (4 list, 5 strip, 6 fan); glTF's strips
// alternate their corner order so that every triangle keeps the strip's front side.
function primitiveTriangles(mode, count, index) {
  const out = [];
  if (mode === 4) for (let i = 0; i + 2 < count; i += 3) out.push([index(i), index(i + 1), index(i + 2)]);
  if (mode === 5)
    for (let i = 0; i + 2 < count; i++)
      out.push(i % 2 === 0 ? [index(i), index(i + 1), index(i + 2)] : [index(i + 1), index(i), index(i + 2)]);
  if (mode === 6) for (let i = 1; i + 1 < count; i++) out.push([index(0), index(i), index(i + 1)]);
  return out;
}

// The document's JSON (glTF Transform's core leaves the lights extension unread).
function gltfJson(file) {
  const bytes = fs.readFileSync(file);
  if (bytes.toString('latin1', 0, 4) !== 'glTF') return JSON.parse(bytes.toString('utf8'));
  return JSON.parse(bytes.toString('utf8', 20, 20 + bytes.readUInt32LE(12)));
}

const kindOf = { point: 1, spot: 2, directional: 3 };

async function gltfModel(file) {
  const doc = await new NodeIO().read(file);
  const scene = doc.getRoot().getDefaultScene() ?? doc.getRoot().listScenes()[0];
  const jsonNodes = gltfJson(file).nodes ?? [];
  const jsonLights = gltfJson(file).extensions?.KHR_lights_punctual?.lights ?? [];
  const allNodes = doc.getRoot().listNodes();
  const out = [], lights = [];
  scene.traverse((node) => {
    const light = jsonNodes[allNodes.indexOf(node)]?.extensions?.KHR_lights_punctual?.light;
    if (light === undefined || !jsonLights[light]) return;
    const m = node.getWorldMatrix();
    const d = [-m[8], -m[9], -m[10]];  // where glTF lights shine: the node's -z
    const length = Math.hypot(...d);
    const kind = kindOf[jsonLights[light].type];
    lights.push({ kind, position: [m[12], m[13], m[14]],
                  direction: kind === 1 ? null : d.map((v) => v / length) });
  });
  scene.traverse((node) => {
    const mesh = node.getMesh();
    if (!mesh) return;
    const m = node.getWorldMatrix();
    const mirrored = det3(m) < 0;  // the glTF rule: a mirroring node turns the front side round
    for (const prim of mesh.listPrimitives()) {
      const pos = prim.getAttribute('POSITION').getArray();
      const uvAttr = prim.getAttribute('TEXCOORD_0');
      const uv = uvAttr ? uvAttr.getArray() : null;
      const idx = prim.getIndices() ? prim.getIndices().getArray() : null;
      const count = idx ? idx.length : pos.length / 3;
      for (const t of primitiveTriangles(prim.getMode(), count, (i) => (idx ? idx[i] : i))) {
        const order = mirrored ? [t[0], t[2], t[1]] : t;
        out.push(tri(order.map((i) => apply(m, pos[3 * i], pos[3 * i + 1], pos[3 * i + 2])),
                     uv ? order.map((i) => [uv[2 * i], uv[2 * i + 1]]) : null));
      }
    }
  });
  return { triangles: out, lights };
}

// three.js: every mesh's triangles in world coordinates, v counted from the top; its point, spot
// and directional lights where they stand (their direction is not compared).
function threeModel(object) {
  object.updateMatrixWorld(true);
  const out = [], lights = [];
  object.traverse((child) => {
    const kind = child.isPointLight ? 1 : child.isSpotLight ? 2 : child.isDirectionalLight ? 3 : 0;
    if (kind) lights.push({ kind, position: child.getWorldPosition(new THREE.Vector3()).toArray(), direction: null });
    if (!child.isMesh) return;
    const g = child.geometry;
    const pos = g.getAttribute('position');
    const uv = g.getAttribute('uv');
    const idx = g.getIndex();
    const count = idx ? idx.count : pos.count;
    const m = child.matrixWorld.elements;
    const mirrored = det3(m) < 0;
    for (let i = 0; i + 2 < count; i += 3) {
      let t = [0, 1, 2].map((k) => (idx ? idx.getX(i + k) : i + k));
      if (mirrored) t = [t[0], t[2], t[1]];
      out.push(tri(t.map((j) => apply(m, pos.getX(j), pos.getY(j), pos.getZ(j))),
                   uv ? t.map((j) => [uv.getX(j), 1 - uv.getY(j)]) : null));
    }
  });
  return { triangles: out, lights };
}

function bufferOf(file) {
  const bytes = fs.readFileSync(file);
  return bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
}

async function referenceOf(file) {
  const ext = path.extname(file).slice(1).toLowerCase();
  if (ext === 'gltf' || ext === 'glb') return gltfModel(file);
  const dir = path.dirname(file) + '/';
  const Loader = loaders[ext];
  if (ext === 'obj') return threeModel(new Loader().parse(fs.readFileSync(file, 'utf8')));
  if (ext === 'ply' || ext === 'stl')
    return threeModel(new THREE.Mesh(new Loader().parse(bufferOf(file))));
  if (ext === 'dae') return threeModel(new Loader().parse(fs.readFileSync(file, 'utf8'), dir).scene);
  if (ext === 'fbx') return threeModel(new Loader().parse(bufferOf(file), dir));
  if (ext === '3ds') {
    // The model library turns 3DS models y-up: (x, y, z) becomes (x, z, -y).
    const zUp = threeModel(new Loader().parse(bufferOf(file), dir));
    const turn = ([x, y, z]) => [x, z, -y];
    return { triangles: zUp.triangles.map((t) => tri(t.p.map(turn), t.uv)),
             lights: zUp.lights.map((l) => ({ ...l, position: turn(l.position) })) };
  }
  throw new Error('no reader for ' + file);
}

// --- the comparison ------------------------------------------------------------------------------

const sub = (a, b) => [a[0] - b[0], a[1] - b[1], a[2] - b[2]];
const cross = (a, b) => [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]];
const dot = (a, b) => a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
const centre = (p) => [0, 1, 2].map((k) => (p[0][k] + p[1][k] + p[2][k]) / 3);

function withGeometry(triangles) {
  return triangles.map((t) => {
    const n = cross(sub(t.p[1], t.p[0]), sub(t.p[2], t.p[0]));
    const area2 = Math.sqrt(dot(n, n));
    return { ...t, n: area2 > 0 ? n.map((v) => v / area2) : n, area2 };
  });
}

function boundingBox(triangles) {
  const lo = [Infinity, Infinity, Infinity], hi = [-Infinity, -Infinity, -Infinity];
  for (const t of triangles)
    for (const p of t.p)
      for (let k = 0; k < 3; k++) { lo[k] = Math.min(lo[k], p[k]); hi[k] = Math.max(hi[k], p[k]); }
  return { lo, hi, size: Math.hypot(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]) };
}

// The triangles by the cells of a grid that their boxes touch, to find those through a point.
class Grid {
  constructor(triangles, box) {
    this.box = box;
    this.cell = box.size / Math.max(1, Math.cbrt(triangles.length)) + 1e-12;
    this.cells = new Map();
    triangles.forEach((t, i) => {
      const lo = [0, 1, 2].map((k) => Math.min(t.p[0][k], t.p[1][k], t.p[2][k]));
      const hi = [0, 1, 2].map((k) => Math.max(t.p[0][k], t.p[1][k], t.p[2][k]));
      const a = this.index(lo), b = this.index(hi);
      for (let x = a[0]; x <= b[0]; x++)
        for (let y = a[1]; y <= b[1]; y++)
          for (let z = a[2]; z <= b[2]; z++) {
            const key = `${x},${y},${z}`;
            if (!this.cells.has(key)) this.cells.set(key, []);
            this.cells.get(key).push(i);
          }
    });
  }
  index(p) { return [0, 1, 2].map((k) => Math.floor((p[k] - this.box.lo[k]) / this.cell)); }
  near(p) { return this.cells.get(this.index(p).join(',')) ?? []; }
}

// The barycentric weights of point q in triangle t when q lies on it (within tol), else null.
function weightsOn(t, q, tol) {
  const [a, b, c] = t.p;
  if (Math.abs(dot(sub(q, a), t.n)) > tol) return null;
  const v0 = sub(b, a), v1 = sub(c, a), v2 = sub(q, a);
  const d00 = dot(v0, v0), d01 = dot(v0, v1), d11 = dot(v1, v1), d20 = dot(v2, v0), d21 = dot(v2, v1);
  const den = d00 * d11 - d01 * d01;
  if (den <= 0) return null;
  const v = (d11 * d20 - d01 * d21) / den, w = (d00 * d21 - d01 * d20) / den, u = 1 - v - w;
  const slack = 1e-4;
  return u >= -slack && v >= -slack && w >= -slack ? [u, v, w] : null;
}

// Each triangle of `from` has, at its centre, a triangle of `to` facing its way; the count of
// those that have none.
function frontSidesMissing(from, to, grid, tol, what) {
  let missing = 0;
  for (const t of from) {
    const q = centre(t.p);
    const found = grid.near(q).some((j) => dot(to[j].n, t.n) > 0.99 && weightsOn(to[j], q, tol));
    if (!found) {
      if (missing < 3) console.log(`  ${what}: nothing facing [${t.n.map((v) => v.toFixed(3))}] at [${q.map((v) => v.toFixed(4))}]`);
      missing++;
    }
  }
  return missing;
}

// Models with faces of more than four corners that are concave or not flat: three.js cuts such a
// face as a fan from its first corner, which covers other ground than the face (ours are cut by
// ear clipping in the face's plane). They are compared by triangle count, bounding box and the sum
// of their triangles' vector areas (the faces' areas and which way they face) instead of triangle
// by triangle.
const fanCut = new Set(['obj/concave_polygon.obj', 'fbx/huesitos.fbx']);

function compareVectorAreas(name, ours, theirs, box) {
  const sum = (triangles) => triangles.reduce((s, t) => {
    const n = cross(sub(t.p[1], t.p[0]), sub(t.p[2], t.p[0]));
    return [s[0] + n[0], s[1] + n[1], s[2] + n[2]];
  }, [0, 0, 0]);
  const a = sum(ours), b = sum(theirs);
  if ([0, 1, 2].some((k) => !(Math.abs(a[k] - b[k]) <= 1e-4 * box.size * box.size)))
    fail(`${name}: vector area [${a}], the reader's [${b}]`);
}

// Each of the reader's lights is one of ours: the same kind at the same place (within 1e-4 of the
// model's size), shining the same way (within 1e-4) where the reader tells it.
function compareLights(name, ours, theirs, size) {
  if (ours.length !== theirs.length) fail(`${name}: ${ours.length} lights, the reader has ${theirs.length}`);
  const left = [...ours];
  const near = (a, b, tol) => a.every((v, k) => Math.abs(v - b[k]) <= tol);
  for (const l of theirs) {
    const i = left.findIndex((o) => o.kind === l.kind && near(o.position, l.position, 1e-4 * Math.max(1, size)) &&
                                    (!l.direction || near(o.direction, l.direction, 1e-4)));
    if (i < 0) fail(`${name}: none of our lights is the reader's ${JSON.stringify(l)}`);
    else left.splice(i, 1);
  }
}

function compareModel(name, ours, theirs) {
  const box = boundingBox(theirs);
  const tol = 1e-4 * box.size;
  const minArea2 = 1e-10 * box.size * box.size;
  ours = withGeometry(ours).filter((t) => t.area2 > minArea2);
  theirs = withGeometry(theirs).filter((t) => t.area2 > minArea2);
  if (ours.length !== theirs.length) fail(`${name}: ${ours.length} triangles, the reader has ${theirs.length}`);
  const ourBox = boundingBox(ours);
  if ([0, 1, 2].some((k) => !(Math.abs(ourBox.lo[k] - box.lo[k]) <= tol &&
                              Math.abs(ourBox.hi[k] - box.hi[k]) <= tol)))
    fail(`${name}: bounding box [${ourBox.lo}]..[${ourBox.hi}], the reader's [${box.lo}]..[${box.hi}]`);
  const ourGrid = new Grid(ours, box), theirGrid = new Grid(theirs, box);
  if (fanCut.has(name)) {
    compareVectorAreas(name, ours, theirs, box);
    console.log(`${name}: ${ours.length} triangles, box size ${box.size.toPrecision(4)}, ` +
                'compared by vector area');
    return;
  }
  const missingOurs = frontSidesMissing(theirs, ours, ourGrid, tol, 'ours');
  const missingTheirs = frontSidesMissing(ours, theirs, theirGrid, tol, "the reader's");
  if (missingOurs + missingTheirs > 0)
    fail(`${name}: ${missingOurs} of the reader's triangles have none of ours facing their way, ` +
         `${missingTheirs} of ours none of the reader's`);
  // Texture coordinates near each corner of a sampled triangle, just inside it: there every
  // cut of a quad into two triangles gives the same surface and the same coordinates.
  let uvSamples = 0, uvOff = 0;
  const textured = theirs.filter((t) => t.uv);
  const step = Math.max(1, Math.floor(textured.length / 64));
  for (let i = 0; i < textured.length; i += step) {
    const t = textured[i];
    const c = centre(t.p);
    const uvCentre = [0, 1].map((k) => (t.uv[0][k] + t.uv[1][k] + t.uv[2][k]) / 3);
    for (let corner = 0; corner < 3; corner++) {
      const inward = 1e-3;
      const q = [0, 1, 2].map((k) => t.p[corner][k] + inward * (c[k] - t.p[corner][k]));
      const want = [0, 1].map((k) => t.uv[corner][k] + inward * (uvCentre[k] - t.uv[corner][k]));
      let best = Infinity;
      for (const j of ourGrid.near(q)) {
        const o = ours[j];
        const w = dot(o.n, t.n) > 0.99 ? weightsOn(o, q, tol) : null;
        if (!w) continue;
        const got = [0, 1].map((k) => w[0] * o.uv[0][k] + w[1] * o.uv[1][k] + w[2] * o.uv[2][k]);
        best = Math.min(best, Math.max(Math.abs(got[0] - want[0]), Math.abs(got[1] - want[1])));
      }
      if (!(best <= 1e-4) && uvOff++ < 3)
        console.log(`  texture coordinates at [${q}] off by ${best}, expected [${want}]`);
      uvSamples++;
    }
  }
  if (uvOff > 0) fail(`${name}: texture coordinates off at ${uvOff} of ${uvSamples} samples`);
  console.log(`${name}: ${ours.length} triangles, box size ${box.size.toPrecision(4)}, ` +
              `${uvSamples} texture samples`);
}

// The dump: the model's path, its number of lights, "l" and kind (1 point, 2 spot, 3 directional),
// position and direction per light, then "t" and 3 corners of x y z u v per triangle.
function ourTriangles(file) {
  const lines = fs.readFileSync(file, 'utf8').split('\n');
  const model = lines[0].slice('model '.length);
  const triangles = [], lights = [];
  for (const line of lines.slice(2)) {
    if (line.startsWith('l ')) {
      const v = line.slice(2).split(' ').map(Number);
      lights.push({ kind: v[0], position: v.slice(1, 4), direction: v.slice(4, 7) });
    }
    if (!line.startsWith('t ')) continue;
    const v = line.slice(2).split(' ').map(Number);
    // Back from the scene's mirrored depth to the reader's axes is the same mirror, so the
    // reader's triangles are mirrored instead and both compared in the scene's axes.
    triangles.push(tri([0, 1, 2].map((c) => v.slice(5 * c, 5 * c + 3)),
                       [0, 1, 2].map((c) => v.slice(5 * c + 3, 5 * c + 5))));
  }
  return { model, triangles, lights };
}

const dumps = fs.readdirSync(dumpDir).filter((f) => f.endsWith('.txt')).sort();
if (dumps.length === 0) fail('no imported models in ' + dumpDir);
for (const dump of dumps) {
  const { model, triangles, lights } = ourTriangles(path.join(dumpDir, dump));
  let reference;
  try {
    reference = await referenceOf(path.join(modelDir, model));
  } catch (e) {
    fail(`${model}: the reader failed: ${e.message}`);
    continue;
  }
  const toScene = ([x, y, z]) => [x, y, -z];
  const inScene = reference.triangles.map((t) => tri(t.p.map(toScene), t.uv));
  compareModel(model, triangles, inScene);
  compareLights(model, lights, reference.lights.map((l) => ({ ...l, position: toScene(l.position),
    direction: l.direction && toScene(l.direction) })), boundingBox(inScene).size);
}
if (failures > 0) {
  console.log(`${failures} failures`);
  process.exit(1);
}
console.log(`all ${dumps.length} models agree`);
