#pragma once

// The thin operating-system layer. Everything that differs between Windows and the other systems
// lives behind these functions; the rest of the code never asks which system it runs on.
// Text crossing it is UTF-8 in std::string, paths are std::filesystem::path.
//
// One header per concern; this one takes them all in, for code that uses many of them.

#include "platform/collation.hpp"
#include "platform/errors.hpp"
#include "platform/file_names.hpp"
#include "platform/files.hpp"
#include "platform/folder_lock.hpp"
#include "platform/hashing.hpp"
#include "platform/out_of_memory.hpp"
#include "platform/paths.hpp"
#include "platform/process.hpp"
#include "platform/profile.hpp"
#include "platform/program.hpp"
#include "platform/registry.hpp"
#include "platform/safe_files.hpp"
#include "platform/stop_requests.hpp"
#include "platform/text.hpp"
#include "platform/write_faults.hpp"
