// Process-wide allocator settings, set once at the top of main.
#pragma once

namespace core {

// Lets freed blocks of up to a few megabytes stay with the process for the
// next command instead of going back to the kernel. A command works on
// buffers of hundreds of kilobytes to a few megabytes (a long survey journal,
// a listing of thousands of rows);
// with the allocator's defaults each one is mapped and unmapped again on
// every call, and faulting those pages back in cost several times the
// command's own work.
void keep_freed_memory();

}  // namespace core
