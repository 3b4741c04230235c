// Values of the deployment: the branded firm, the web services and their
// origins. They come from one settings file chosen at configure time
// (SOLVARO_INTERFACE_SETTINGS, default interface/deployment.json).

import settings from '$deployment';

export interface ServiceRow {
	websiteUrl: string;
	salesMailbox: string;
	emailDomain: string;
}

export interface Deployment {
	/** The placeholder origin every website request is written against. */
	websiteBase: string;
	brandedFirm: {
		name: string;
		slug: string;
		tradingName: string;
		themeId: string;
		infoMailbox: string;
		terms: string;
		privacy: string;
		cookies: string;
		/** The blog's site as the posts screens name it, and the author of a new post. */
		websiteDomain: string;
		blogAuthor: string;
		/** An address of the firm's area, the roof designer's example of what to type. */
		addressExample: string;
		/** How a subcontractor reaches the office: the telephone as shown and as dialled, and its e-mail. */
		office: { phone: string; phoneDial: string; email: string };
	};
	serviceRows: Record<string, ServiceRow>;
	/** The maker's access-request service; the key is a public client id, trusted by nobody. */
	accessRequest: { origin: string; appKey: string };
	makerSite: string;
	/** The web-font service: its stylesheet address and the origin of its font files; null keeps the system fonts and reaches no font host. */
	fonts: { stylesheet: string; files: string } | null;
	/** The brand's short name in texts such as "A Morvel login". */
	brandShortName: string;
	/** The lead providers' source keys and names (the paid ones marked), and the solar calculator's source key. */
	leadSources: { providers: { key: string; name: string; paid: boolean }[]; solarCalculator: string };
}

export const deployment: Deployment = settings;
