// The resource loader: the mouse cursors of the drawing tools (and any other resource) come from
// a data-only Qt resource bundle (".rcc") named in the settings file ("Fichier Ressource"), so
// that they can be changed without rebuilding the front end. A bundle holds data only: nothing in
// it is ever run.
//
// Inside the bundle a resource lies at "<TYPE>/<identifier>.<extension>": the type in upper case
// ("CURSOR", "ICON", "BITMAP", "STRING", or any name of the caller's; "#1" is CURSOR, "#2" BITMAP,
// "#3" ICON, "#6" STRING, "#10" RCDATA), the identifier in decimal, the extension naming the
// picture format (svg, png, bmp, ico, cur) or "txt" for strings.
//
// As the callers expect, no operation but SaveDllData interrupts its caller: a failure gives an
// empty result and is noted as the last error (number and text).
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

#include "canvas/canvas_types.h"

namespace ombreval::resources {

enum class PictureKind { Bitmap = 0, Icon = 1, Cursor = 2 };

struct ResourceError {
  std::int32_t number = 0;  // 0: none
  QString description;
};

class CResDll {
 public:
  CResDll();
  ~CResDll();
  CResDll(const CResDll&) = delete;
  CResDll& operator=(const CResDll&) = delete;

  // The bundle loaded, as it was named; empty when none is loaded or the last load failed.
  const QString& DllName() const { return dllName_; }
  // Frees the bundle loaded before and loads the named one. Failure: no bundle, DllName empty,
  // error 48 "Error in loading DLL: <path>".
  void SetDllName(const QString& path);

  // The bytes of a resource; empty with error 326 when there is none.
  std::vector<std::uint8_t> LoadDllData(std::int32_t id, const QString& type);
  // Writes a resource's bytes to a file, whole or not at all. 0 on success; 58 when the file
  // exists and `overwrite` is false (nothing written); 326 when the resource is missing (an
  // existing file is deleted first when `overwrite`); a file error gives 75.
  std::int32_t SaveDllData(std::int16_t id, const QString& path, const QString& type,
                           bool overwrite);
  // A picture of the bundle: its bytes and format (the resource file's extension). Empty with
  // error 326 when missing; an unknown kind finds nothing.
  canvas::PicturePtr LoadDllPicture(std::int32_t id, int kind);
  canvas::PicturePtr LoadDllIcon(std::int32_t id) { return LoadDllPicture(id, 1); }
  canvas::PicturePtr LoadDllCursor(std::int32_t id) { return LoadDllPicture(id, 2); }
  canvas::PicturePtr LoadDllBitmap(std::int32_t id) { return LoadDllPicture(id, 0); }
  // Bundles carry no sound player: always false, noted as error 326.
  bool PlayWave(std::int32_t id);
  // A string resource (UTF-8 text), at most `maxLength` characters.
  QString LoadDllString(std::int32_t id, std::int32_t maxLength);
  // "RES://<DllName>/<type trimmed>/<id>"; empty when no bundle or a name of 257 characters or
  // more.
  QString GetDllURL(std::int16_t id, const QString& type) const;
  // A resource's bytes as text of the Windows-1252 code page.
  QString LoadDllText(std::int16_t id, const QString& type);

  const ResourceError& LastError() const { return lastError_; }

 private:
  QString ResourcePath(std::int32_t id, const QString& type) const;
  void Fail(std::int32_t number, const QString& description);
  void Unload();

  QString dllName_;
  QString registeredFile_;
  QString mapRoot_;
  ResourceError lastError_;
};

}  // namespace ombreval::resources
