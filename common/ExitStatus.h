#pragma once

// Exit statuses of the command line, the same for every command.
constexpr int kSuccessStatus = 0;     // success; with --plan: the build would change nothing
constexpr int kFailureStatus = 1;     // a run, the compilation, the download, the plan, the export
                                      // or a file failed; with check: an error was found
constexpr int kPlanChangesStatus = 2; // with --plan only: the build would change the project
constexpr int kUsageStatus = 64;      // a usage error of the command line
