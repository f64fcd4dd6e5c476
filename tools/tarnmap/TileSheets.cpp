// `tarnmap sheet` and `tarnmap pic`: a tile picture file to a PNG tile sheet and back,
// through the tilesheet converter.
#include <filesystem>
#include <optional>

#include "platform/io/FileIo.h"
#include "tarnmap/CommandArgs.h"
#include "tarnmap/LakeData.h"
#include "tarnmap/Outputs.h"

int RunSheet(CommandArgs& args) {
  if (int code = args.RequireFiles(true, true)) return code;
  const EditionProfile* edition = args.Edition();
  if (!edition) return ExitUsage;
  // Without --edition, an input whose file name is exactly cgamap.pic is read with the CGA
  // profile; an explicit --edition always wins over the file name.
  if (!args.Has("--edition") && std::filesystem::path(args.Inputs[0]).filename() == "cgamap.pic")
    edition = &CgaProfile;
  std::string error;
  std::optional<std::vector<uint8_t>> pic = ReadWholeFile(args.Inputs[0], DataFileCap, &error);
  if (!pic) return args.Fail(error);
  // The converter's reason is prefixed with the input path, so the message names the file that
  // could not be turned into a sheet.
  if (!tilesheet::PicToSheet(*pic, SheetEdition(*edition), args.Value("-o"), error))
    return args.Fail(args.Inputs[0] + ": " + error);
  return ExitDone;
}

int RunPic(CommandArgs& args) {
  if (int code = args.RequireFiles(true, true)) return code;
  const EditionProfile* edition = args.Edition();
  if (!edition) return ExitUsage;
  // No file name is consulted here: a sheet alone cannot show its edition, so --edition must be
  // given even though Edition() already returned a profile.
  if (!args.Has("--edition"))
    return args.Usage("--edition ega|cga is needed: a sheet does not tell which it is for");
  std::vector<uint8_t> pic;
  std::string error;
  // The pic file is saved only when the conversion succeeded; both failures report through the
  // same error string, without the input path.
  if (!tilesheet::SheetToPic(args.Inputs[0], SheetEdition(*edition), pic, error) ||
      !SaveFileAtomically(args.Value("-o"), pic, error, ToolOutput))
    return args.Fail(error);
  return ExitDone;
}
