// The independent check of the glTF and OBJ exports, with programs that share nothing with ours:
// for every case written by ExportCheckFiles (<case>.glb, <case>/<case>.gltf, <case>.obj and
// <case>.expect.txt) the Khronos glTF validator must report no errors and no warnings for both
// glTF files, glTF Transform must read both glTF files (the .gltf's files by their URIs) and
// three.js's OBJLoader the .obj, and all must give the expected triangles (corners and texture
// coordinates) and the .gltf the expected lights.
//   node check-exports.mjs <folder with node_modules> <folder of the exported cases>
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';

const [npmDir, caseDir] = process.argv.slice(2);
const require = createRequire(path.join(path.resolve(npmDir), 'package.json'));
const validator = require('gltf-validator');
const { NodeIO } = await import(pathToFileURL(require.resolve('@gltf-transform/core')));
const { OBJLoader } = await import(
  pathToFileURL(require.resolve('three/examples/jsm/loaders/OBJLoader.js')));

let failures = 0;
const fail = (msg) => { failures++; console.log('FAIL ' + msg); };

// One triangle as text: 3 corners of x y z u v, rounded so that the float text of the test and
// the floats of the files meet.
const key = (values) => values.map((v) => (Math.round(v * 1e4) / 1e4 + 0).toFixed(4)).join(' ');

function expected(name) {
  const lines = fs.readFileSync(path.join(caseDir, name + '.expect.txt'), 'utf8').trim().split('\n');
  const lights = Number(lines[0].split(' ')[1]);
  const triangles = lines.slice(1).filter((l) => l).map((l) => key(l.split(' ').map(Number)));
  return { lights, triangles: triangles.sort() };
}

function compare(what, got, want) {
  if (got.length !== want.length) {
    fail(`${what}: ${got.length} triangles, expected ${want.length}`);
    return;
  }
  got.sort();
  for (let i = 0; i < got.length; i++)
    if (got[i] !== want[i]) {
      fail(`${what}: triangle ${got[i]} where ${want[i]} was expected`);
      return;
    }
}

async function validate(file) {
  const bytes = new Uint8Array(fs.readFileSync(file));
  const report = await validator.validateBytes(bytes, {
    uri: path.basename(file),
    externalResourceFunction: (uri) =>
      Promise.resolve(new Uint8Array(fs.readFileSync(path.join(path.dirname(file), decodeURIComponent(uri))))),
  });
  const issues = report.issues;
  if (issues.numErrors !== 0 || issues.numWarnings !== 0)
    fail(`${file}: ${issues.numErrors} errors, ${issues.numWarnings} warnings: ` +
         JSON.stringify(issues.messages.filter((m) => m.severity <= 1).slice(0, 5)));
  return issues;
}

async function glbTriangles(file) {
  const doc = await new NodeIO().read(file);
  const out = [];
  for (const mesh of doc.getRoot().listMeshes())
    for (const prim of mesh.listPrimitives()) {
      const pos = prim.getAttribute('POSITION').getArray();
      const uv = prim.getAttribute('TEXCOORD_0').getArray();
      const idx = prim.getIndices() ? prim.getIndices().getArray() : null;
      const count = idx ? idx.length : pos.length / 3;
      for (let t = 0; t < count; t += 3) {
        const tri = [];
        for (let k = 0; k < 3; k++) {
          const i = idx ? idx[t + k] : t + k;
          tri.push(pos[3 * i], pos[3 * i + 1], pos[3 * i + 2], uv[2 * i], uv[2 * i + 1]);
        }
        out.push(key(tri));
      }
    }
  return out;
}

function objTriangles(file) {
  const group = new OBJLoader().parse(fs.readFileSync(file, 'utf8'));
  const out = [];
  group.traverse((child) => {
    if (!child.isMesh) return;
    const pos = child.geometry.getAttribute('position').array;
    const uv = child.geometry.getAttribute('uv').array;
    for (let t = 0; t < pos.length / 3; t += 3) {
      const tri = [];
      for (let k = 0; k < 3; k++) {
        const i = t + k;
        // OBJ counts v from the bottom, the scene from the top.
        tri.push(pos[3 * i], pos[3 * i + 1], pos[3 * i + 2], uv[2 * i], 1 - uv[2 * i + 1]);
      }
      out.push(key(tri));
    }
  });
  return out;
}

const cases = fs.readdirSync(caseDir).filter((f) => f.endsWith('.expect.txt'))
  .map((f) => f.slice(0, -'.expect.txt'.length)).sort();
if (cases.length === 0) fail('no exported cases in ' + caseDir);
for (const name of cases) {
  const want = expected(name);
  const glb = path.join(caseDir, name + '.glb');
  const gltf = path.join(caseDir, name, name + '.gltf');
  const glbIssues = await validate(glb);
  await validate(gltf);
  compare(name + '.glb (glTF Transform)', await glbTriangles(glb), want.triangles);
  compare(name + '.gltf (glTF Transform)', await glbTriangles(gltf), want.triangles);
  compare(name + '.obj (three.js OBJLoader)', objTriangles(path.join(caseDir, name + '.obj')), want.triangles);
  const json = JSON.parse(fs.readFileSync(gltf, 'utf8'));
  const lights = json.extensions?.KHR_lights_punctual?.lights ?? [];
  if (lights.length !== want.lights) fail(`${name}.gltf: ${lights.length} lights, expected ${want.lights}`);
  console.log(`${name}: ${want.triangles.length} triangles, ${want.lights} lights, ` +
              `validator ${glbIssues.numErrors} errors ${glbIssues.numWarnings} warnings`);
}
if (failures > 0) {
  console.log(`${failures} failures`);
  process.exit(1);
}
console.log(`all ${cases.length} cases agree`);
