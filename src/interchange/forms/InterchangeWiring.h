#pragma once
// Hooks the model import and the glTF and OBJ export into the main window: Insert › "Import 3D
// model..." and File › "Export as glTF..." and "Export as OBJ...", with their dialogs.
class MainForm;

void ConnectInterchangeToMainForm(MainForm& form);
