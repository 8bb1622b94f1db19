#!/usr/bin/env bash
# Makes every picture and figure in docs/ from the current code: installs what is missing,
# builds the programs that draw them and runs each under a virtual X server (with OpenGL and the
# forms' font). One line a picture program; add yours to the list.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/test"
docs="$root/docs"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --target ViewPictures FormPictures PreviewPicture render_gl_tests \
  ModellingPictures DirectCreatorPicture ToolPictures LightPictures AssignPictures ExportPictures \
  LibraryPictures ExamplePictures shipped_data DressedScenePicture DpiPictures RecoveryPicture \
  WalkPicture InterchangePictures MannersPictures GuidePictures
mkdir -p "$docs"

shot() { QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1024x24" "$@"; }

# docs/views-polygon-model.png, docs/views-edit-model.png
shot "$build/bench/ViewPictures" "$root/tests/fixtures/views" "$docs"
# docs/mainform.png, docs/settingform.png, docs/setting3dform.png
shot "$build/bench/FormPictures" "$root/tests/fixtures/views" "$docs"
# docs/preview-editor.png
shot "$build/bench/PreviewPicture" "$docs/preview-editor.png"
# docs/preview-opengl.png, docs/preview-software.png, docs/preview-differences.txt
NORRIK_PREVIEW_PICTURES="$docs" shot "$build/tests/render_gl_tests" \
  --gtest_filter='DeviceKindsAgreeTest.*'
# docs/objects-*.png: each standard object in the edit model, the add-object and size dialogs
shot "$build/bench/ModellingPictures" "$docs"
# docs/direct-creator.png
shot "$build/bench/DirectCreatorPicture" "$docs"
# docs/tools-*.png: the rotate/mirror, stretch and visibility dialogs
shot "$build/bench/ToolPictures" "$docs"
# docs/lightform.png
shot "$build/bench/LightPictures" "$docs"
# docs/assign-texture.png
shot "$build/bench/AssignPictures" "$docs"
# docs/export-save-as-zantor-map.png, docs/export-restore-original-map.png
shot "$build/bench/ExportPictures" "$docs"
# docs/texform.png, docs/matform.png
shot "$build/bench/LibraryPictures" "$docs"
# docs/example-courtyard.png, docs/example-house.png: the shipped example scenes rendered
shot "$build/bench/ExamplePictures" "$build/examples" "$docs"
# docs/walk-through.png: the walk through the shipped courtyard, with its frame counter
shot "$build/bench/WalkPicture" "$build/examples" "$docs/walk-through.png"
# docs/dressed-scene.png: a scene dressed through the dialogs and rendered in the preview
shot "$build/bench/DressedScenePicture" "$docs/dressed-scene.png"
# docs/highdpi-*.png: the main window, its File menu with recently opened scenes and the settings
# dialog at 96 DPI, at 192 DPI and at a scale factor of 1.5
shot "$build/bench/DpiPictures" "$root/tests/fixtures/views" "$docs" 96dpi
QT_FONT_DPI=192 shot "$build/bench/DpiPictures" "$root/tests/fixtures/views" "$docs" 192dpi
QT_SCALE_FACTOR=1.5 shot "$build/bench/DpiPictures" "$root/tests/fixtures/views" "$docs" scale-1.5
# docs/recovery-question.png
shot "$build/bench/RecoveryPicture" "$docs"
# docs/import-model-dialog.png, docs/import-model-preview.png: a textured model imported and rendered
shot "$build/bench/InterchangePictures" "$docs"
# docs/status-line-pick.png: the status line while a floor is built by clicking; docs/about-box.png;
# docs/preview-size-of-view-scale-2.png: the preview at "Size of the view" on a screen of scale 2
shot "$build/bench/MannersPictures" "$build/examples" "$docs" status
shot "$build/bench/MannersPictures" "$build/examples" "$docs" about
QT_SCALE_FACTOR=2 shot "$build/bench/MannersPictures" "$build/examples" "$docs" sharp
# docs/guide-edit-points.png, docs/guide-insert-menu.png, docs/guide-export-gltf.png: the user
# guide's pictures of a picked corner, the Insert menu while polygons are selected, the glTF export
shot "$build/bench/GuidePictures" "$build/examples" "$docs"
