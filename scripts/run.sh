#!/usr/bin/env bash
# Installs what is missing, builds server and client, lays out the program folder and starts
# the server on port 8088 with the embedded demo database.
source "$(dirname "$0")/lib.sh"
install_packages "${RUNTIME_PACKAGES[@]}"
log "Building the server"
build_server "$BUILD"
log "Building the client"
build_client
lay_out_program "$PROGRAM"
log "Starting $PROGRAM/salary on http://0.0.0.0:8088"
exec "$PROGRAM/salary"
