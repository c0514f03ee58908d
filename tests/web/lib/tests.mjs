// node:test, with a time limit on each test: one that hangs (a browser that
// stopped answering) fails on its own, with its name, well before CTest's
// limit for its group, and the group goes on. node's --test-timeout would
// bound the whole file as well, as one test. HERMITE_WEB_TEST_TIMEOUT (ms)
// sets the limit.
import * as nodeTest from 'node:test';

export {after, afterEach, before, beforeEach, describe} from 'node:test';

export const TEST_TIMEOUT = Number(process.env.HERMITE_WEB_TEST_TIMEOUT) || 600000;

// test(name, [options], fn), as node:test's.
export function test(name, options, fn) {
  if (typeof options === 'function') [options, fn] = [{}, options];
  return nodeTest.test(name, {timeout: TEST_TIMEOUT, ...options}, fn);
}
