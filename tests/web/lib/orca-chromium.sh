#!/bin/sh
# Chromium for the Orca tests (tests/web/orca.test.mjs): on Linux it gives
# its pages to screen readers only when told to, as a person using Orca does.
exec "${HERMITE_ORCA_CHROMIUM:-/usr/bin/chromium}" --force-renderer-accessibility "$@"
