#!/usr/bin/env bash
# Installs what is missing, builds the server, the administration tool and the client, lays out
# the program folder and starts the server on port 8088 with the embedded demo database.
source "$(dirname "$0")/lib.sh"
step "Installing what is missing" install_packages "${RUNTIME_PACKAGES[@]}"
step "Building the server and the administration tool" \
  build_server "$BUILD" -DSALARY_BUILD_TESTS=OFF
step "Building the client" build_client
step "Laying out $PROGRAM" lay_out_program "$PROGRAM"
step_times
log "Starting $PROGRAM/salary on http://0.0.0.0:8088"
exec "$PROGRAM/salary"
