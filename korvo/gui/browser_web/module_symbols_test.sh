#!/usr/bin/env bash
# The web engine module loads into the program: every symbol the module leaves undefined is
# exported by the program or by a library the module links. A symbol neither has makes the first
# web page fail to load the engine (the loader binds every symbol at once), however the module
# was linked.
#   module_symbols_test.sh MODULE PROGRAM
set -euo pipefail
module=$1
program=$2
names() { sed 's/@.*//' | sort -u; }
needed=$(nm -D --undefined-only "$module" | awk '{print $2}' | names)
provided=$(
  nm -D --defined-only "$program" | awk '{print $3}'
  for lib in $(ldd "$module" | awk '/=>/ {print $3}'); do
    nm -D --defined-only "$lib" | awk '{print $3}'
  done
)
# Weak references the toolchain leaves in every object, resolved or not.
optional='^(__gmon_start__|_ITM_deregisterTMCloneTable|_ITM_registerTMCloneTable)$'
missing=$(comm -23 <(echo "$needed") <(echo "$provided" | names) | grep -Ev "$optional" || true)
if [ -n "$missing" ]; then
  echo "the module needs symbols that neither the program nor its libraries define:"
  echo "$missing" | c++filt
  exit 1
fi
echo "all $(echo "$needed" | wc -l) symbols the module needs are provided"
