import { defineConfig } from '@playwright/test';

export default defineConfig({
  workers: 1,
  reporter: 'list',
  use: {
    baseURL: process.env.SALARY_BASE_URL ?? 'http://127.0.0.1:8088',
    headless: true,
    locale: 'th-TH',
    trace: 'retain-on-failure',
    launchOptions: {
      executablePath: '/usr/bin/chromium',
      args: [
        '--no-sandbox',
        '--disable-gpu',
        '--disable-quic',
        '--no-first-run',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
      ],
    },
  },
  projects: [
    { name: 'chromium', testDir: './e2e', use: { browserName: 'chromium' } },
    // The page's own modules on their own, in Node: no browser, no server.
    { name: 'logic', testDir: './unit' },
    // The page's timings on the large database: scripts/bench.sh alone runs them, never the tests.
    ...(process.env.SALARY_BENCH_PAGE ? [{ name: 'page-bench', testDir: './bench', testMatch: '*.bench.ts', outputDir: 'bench-results', use: { browserName: 'chromium' as const, trace: 'off' as const } }] : []),
  ],
});
