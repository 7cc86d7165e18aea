#include "driver/tts_directory.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "backend/c/c_file_writer.h"
#include "backend/json_writer.h"
#include "backend/net_writer.h"
#include "backend/property_file.h"
#include "driver/creation_date.h"
#include "driver/phase_guard.h"
#include "driver/version.h"

namespace velc {

namespace {

void progress(const PipelineContext& ctx, std::string_view line) {
  if (ctx.options->verbose) ctx.phase.err() << line;
}


// One file of the directory. Its stream lives until the run has ended, so
// that the stop path can still flush it.
struct OutputFile {
  std::string path;
  // The writers hand over their text in 64 KB blocks, which the stream
  // passes straight on; this buffer only gathers the smaller writes.
  std::vector<char> buffer = std::vector<char>(std::size_t{1} << 16);
  std::ofstream stream;
};

// Points the run's output cell at each file in turn, and back at the
// start-up stream when the step ends, whichever way it ends.
class OutputCell {
 public:
  explicit OutputCell(StreamCells& streams) : streams_(streams), saved_(streams.out) {}
  ~OutputCell() { streams_.out = saved_; }
  void point(std::ostream& s) { streams_.out = &s; }

 private:
  StreamCells& streams_;
  std::ostream* saved_;
};

class Directory {
 public:
  Directory(PipelineContext& ctx) : ctx_(ctx), dir_(ctx.state->outputPath), base_(ctx.state->baseName) {}

  // "emit error: cannot open PATH" when the file cannot be made; the
  // property file's message has no prefix.
  OutputFile& open(std::string_view ext, bool emitPrefix = true) {
    auto f = std::make_unique<OutputFile>();
    f->path = dir_ + "/" + base_ + "." + std::string(ext);
    f->stream.rdbuf()->pubsetbuf(f->buffer.data(), static_cast<std::streamsize>(f->buffer.size()));
    f->stream.open(f->path, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!f->stream) {
      ctx_.phase.err() << (emitPrefix ? "emit error: " : "") << "cannot open " << f->path << "\n";
      ctx_.phase.stop();
    }
    files_.push_back(std::move(f));
    return *files_.back();
  }

  // A file whose bytes did not all reach the disk is an error, not a
  // success.
  void finish(OutputFile& f) {
    f.stream.flush();
    if (!f.stream) {
      ctx_.phase.err() << "emit error: cannot write " << f.path << "\n";
      ctx_.phase.stop();
    }
  }

  void finishAll() {
    for (auto& f : files_)
      if (f->stream.is_open()) finish(*f);
  }

 private:
  PipelineContext& ctx_;
  std::string dir_;
  std::string base_;
  std::vector<std::unique_ptr<OutputFile>> files_;
};

}  // namespace

void writeTtsDirectory(const std::vector<ComposeEntry>& late, PipelineContext& ctx, CompilationCells& cells) {
  const Options& options = *ctx.options;
  const PhaseContext& phase = ctx.phase;
  Directory dir(ctx);
  OutputCell output(*ctx.streams);
  OutputFile& net = dir.open("net");
  OutputFile& c = dir.open("c");
  OutputFile& h = dir.open("h");

  output.point(net.stream);
  progress(ctx, "::Writing Net(.net) File\n");
  std::vector<std::string> timedEvents = guardPhase("emit net", phase, [&] {
    const auto* model = late.front().declaration->as<norm::ProcessDef>();
    if (!model) reportUnexpectedFailure("emit net", phase);
    return writeNet(net.stream, *model, options, cells.digits.value, phase);
  });
  dir.finish(net);
  progress(ctx, "::Done\n");

  output.point(c.stream);
  progress(ctx, "::Writing Data(.h|.c) Files\n");
  guardPhase("emit c", phase, [&] {
    CWriterCells writerCells{ctx.arena, &cells.naming.structs, &cells.translation.valueProbes};
    CWriterSettings settings{ctx.state->baseName + ".h", std::string(versionNumber), creationDate, &std::cout};
    writeCFiles(c.stream, h.stream, late, writerCells, settings, options, phase);
  });
  dir.finish(c);
  dir.finish(h);
  if (!needsHeader(*late.front().declaration->as<norm::ProcessDef>())) {
    h.stream.close();
    std::remove(h.path.c_str());  // a failure to remove it is of no consequence
  }
  progress(ctx, "::Done\n");

  if (options.json) {
    OutputFile& vlm = dir.open("vlm");
    vlm.stream << ctx.state->sourceText;  // the bytes that were read
    dir.finish(vlm);
    OutputFile& json = dir.open("json");
    output.point(json.stream);
    guardPhase("emit json", phase, [&] {
      if (!cells.description) reportUnexpectedFailure("emit json", phase);
      writeJsonDescription(json.stream, *cells.description, *ctx.checks);
    });
    dir.finish(json);
  }
  if (options.properties) {
    auto ext = propertyFileExtension(options.logic);
    // The command line gives the logic no other value.
    if (!ext) reportUnexpectedFailure("unknown logic", phase);
    OutputFile& props = dir.open(*ext, false);
    output.point(props.stream);
    progress(ctx, "::Writing Ltl (." + std::string(*ext) + ") Files\n");
    guardPhase("emit tl formulas", phase, [&] {
      const NormDeclList none;
      const NormDeclList& definitions = late.size() > 1 ? late[1].declarations : none;
      PropertyFileInputs inputs{definitions, cells.deadNames, cells.deadTransitions, timedEvents};
      writePropertyFile(props.stream, options, inputs, phase);
    });
    progress(ctx, "::Done\n");
  }
  dir.finishAll();
}

}  // namespace velc
